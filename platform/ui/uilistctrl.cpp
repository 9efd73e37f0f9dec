// The list control (CListCtrl): its rows in a table model of its own, its view and the delegate
// that draws its cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <set>
#include <unordered_map>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "private/controlfactory.h"
#include "private/qtconv.h"
#include "uicontrols.h"

using ui::FromQ;
using ui::ToQ;

// A table model of our own, so a big list costs one vector.
constexpr UINT kStateUnchecked = 0x1000;  // INDEXTOSTATEIMAGEMASK(1)
constexpr UINT kStateChecked = 0x2000;    // INDEXTOSTATEIMAGEMASK(2)

class ListCtrlModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        int format = LVCFMT_LEFT;
    };
    struct Row {
        std::vector<QString> texts;
        DWORD_PTR data = 0;
        bool checked = false;
    };

    explicit ListCtrlModel(CListCtrl* owner) : m_owner(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : static_cast<int>(rows.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(columns.size()));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) return {};
        const Row& row = rows[static_cast<size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole: return Text(row, index.column());
        case Qt::CheckStateRole:
            if (index.column() == 0 && checkBoxes) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole: {
            int format = index.column() < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(index.column())].format : LVCFMT_LEFT;
            return static_cast<int>((format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        default: return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0) return false;
        m_owner->SetCheck(index.row(), value.toInt() == Qt::Checked);  // a person's click: same path
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (checkBoxes && index.column() == 0) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(columns.size())) return {};
        return columns[static_cast<size_t>(section)].title;
    }

    static QString Text(const Row& row, int column) {
        return column >= 0 && column < static_cast<int>(row.texts.size()) ? row.texts[static_cast<size_t>(column)] : QString();
    }

    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void EndRemove() { endRemoveRows(); }
    void BeginColumns() { beginResetModel(); }
    void EndColumns() { endResetModel(); }

    std::vector<Column> columns;
    std::vector<Row> rows;
    bool checkBoxes = false;
    int structural = 0;  // inside an insert/delete: selection-model signals are not changes of state

private:
    CListCtrl* m_owner;
};

int CHeaderCtrl::GetItemCount() const { return m_list->GetColumnCount(); }

CListCtrl::CListCtrl() : CControlWnd(ui::ControlKind::ListCtrl), m_model(std::make_unique<ListCtrlModel>(this)) {}
CListCtrl::~CListCtrl() {
    // The view must let go of the model before the model goes.
    if (auto* view = qobject_cast<QTreeView*>(GetWidget())) view->setModel(nullptr);
}

namespace {
QTreeView* ListViewOf(QWidget* w) { return ui::WidgetOrStandIn<QTreeView>(w); }
}

// The cells of a list control, drawn directly: the text in the list's font, aligned as its
// column and cut short with "…" where it does not fit, a selected row in the selection
// colours (the pale ones while the list has no focus), and with LVS_EX_GRIDLINES a pale grey
// line on each cell's right and bottom edge. A style sheet would give the same look at
// several times the cost of a page; check boxes keep the style's drawing.
class ListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetGridLines(bool on) { m_gridLines = on; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int line = m_gridLines ? 1 : 0;
        const QRect cell = option.rect.adjusted(0, 0, -line, -line);
        if (index.flags() & Qt::ItemIsUserCheckable) {
            QStyleOptionViewItem checkable = option;
            checkable.rect = cell;
            QStyledItemDelegate::paint(painter, checkable, index);
        } else {
            DrawText(painter, option, cell, index);
        }
        if (m_gridLines) DrawGridLines(painter, option.rect);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, m_gridLines ? 1 : 0);
    }

private:
    // Most cells fit their column: the sum of the characters' advances, kept per character,
    // says so without laying the text out a second time. The advances are kept unrounded: a
    // sum of rounded ones falls up to 6 px short of a 15-digit amount's width. A text with a
    // character that a line may draw wider than alone, or one near the edge, is measured laid
    // out, where it is cut short as well if it does not fit.
    bool SurelyFits(const QStyleOptionViewItem& option, const QString& text, int width) const {
        qreal sum = kFitSlack;
        for (QChar c : text) {
            auto [found, added] = m_advances.try_emplace(c.unicode(), 0);
            if (added) found->second = AdvancesAlone(c) ? QFontMetricsF(option.fontMetrics).horizontalAdvance(c) : kShapedInLine;
            sum += found->second;
            if (sum > width) return false;
        }
        return true;
    }

    // Whether a line gives the character the advance it has alone: digits, Latin, Chinese and
    // their punctuation do; shaped scripts, marks, surrogate halves and controls may not.
    static bool AdvancesAlone(QChar c) {
        const QChar::Script script = c.script();
        return (script == QChar::Script_Common || script == QChar::Script_Latin || script == QChar::Script_Han) &&
               c.isPrint() && c.category() != QChar::Separator_Line && c.category() != QChar::Separator_Paragraph;
    }

    void DrawText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& cell, const QModelIndex& index) const {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active)  ? QPalette::Active
                                                                                    : QPalette::Inactive;
        if (selected) painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect area = cell.adjusted(margin, 0, -margin, -1);
        if (painter->font() != option.font) painter->setFont(option.font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        const Shaped* shaped = Shape(painter, option, {text, area.size(), alignment, painter->layoutDirection()});
        if (!shaped) {
            painter->drawText(area, alignment, Shown(option, text, area.width()));
            return;
        }
        const QPointF at = QPointF(area.topLeft()) + shaped->offset;
        if (shaped->inside && OnWholePixels(painter)) {
            painter->drawStaticText(at, shaped->text);
            return;
        }
        painter->save();  // a text whose ink reaches past its area is clipped to it
        painter->setClipRect(area, Qt::IntersectClip);
        painter->drawStaticText(at, shaped->text);
        painter->restore();
    }

    // The text, cut short with "…" where it does not fit (measured laid out, elidedText gives
    // it whole where it does).
    QString Shown(const QStyleOptionViewItem& option, const QString& text, int width) const {
        return SurelyFits(option, text, width) ? text : option.fontMetrics.elidedText(text, Qt::ElideRight, width);
    }

    // A cell's text as drawn, laid out once and kept from its second showing on: a page shows
    // the same texts again and again (dates, prices, exchanges), and a list drawn again (the
    // same page, a selection, a scroll) all of them. Laying it out to keep costs a few times
    // drawing it once, so a text shown once (a number of a new page) is drawn directly. Kept
    // texts are drawn where the painter's own text layout puts them in the cell, so they look
    // the same.
    struct ShapeKey {
        QString text;
        QSize area;
        int alignment;
        Qt::LayoutDirection direction;  // the painter's: a line of mixed scripts is ordered by it
        bool operator==(const ShapeKey& other) const {
            return text == other.text && area == other.area && alignment == other.alignment && direction == other.direction;
        }
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& key) const { return qHashMulti(0, key.text, key.area.width(), key.area.height(), key.alignment, key.direction); }
    };
    struct Shaped {
        bool laidOut = false;  // seen once only: not laid out yet
        QStaticText text;
        QPointF offset;  // of the text's top left from the area's
        bool inside = false;  // the text's pixels lie within the area, else it is clipped to it
    };

    // The kept text, or null the first time it is seen.
    const Shaped* Shape(QPainter* painter, const QStyleOptionViewItem& option, const ShapeKey& key) const {
        if (option.font != m_measuredFont) {
            m_measuredFont = option.font;
            m_advances.clear();
            m_shaped.clear();
        }
        auto found = m_shaped.find(key);
        if (found == m_shaped.end()) {
            if (m_shaped.size() >= kShapedKept) m_shaped.clear();
            m_shaped.emplace(key, Shaped());
            return nullptr;
        }
        if (!found->second.laidOut) found->second = LayOut(painter, option, key);
        return &found->second;
    }

    Shaped LayOut(QPainter* painter, const QStyleOptionViewItem& option, const ShapeKey& key) const {
        const QString shown = Shown(option, key.text, key.area.width());
        const QRectF area(QPointF(0, 0), key.area);
        const QRectF bounds = painter->boundingRect(area, key.alignment, shown);
        Shaped shaped{true, QStaticText(shown), bounds.topLeft(), true};
        shaped.text.setTextFormat(Qt::PlainText);
        shaped.text.setTextOption(InDirection(key.direction));
        shaped.text.prepare(QTransform(), option.font);
        shaped.inside = area.contains(bounds) || !InkLeavesArea(shaped, option.font, key.area, bounds);
        return shaped;
    }

    // A kept text is ordered as the painter orders a text it draws (on its own, it would take
    // the direction of its first letter), and starts at its own left: the offset places it.
    static QTextOption InDirection(Qt::LayoutDirection direction) {
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        return option;
    }

    // Whether the text, drawn unclipped, puts a pixel outside its area. The line's box reaches
    // past a cell a pixel short of the font's height while the glyphs mostly stay inside, and
    // a clip costs a text several times its drawing. Drawn once into an opaque scratch image
    // (smoothed as on a window), at the same offset from whole pixels as in the cell, the
    // text's own pixels tell exactly.
    static bool InkLeavesArea(const Shaped& shaped, const QFont& font, const QSize& area, const QRectF& bounds) {
        const int reach = QFontMetrics(font).height();  // room for glyphs reaching past the line's box
        const QRect scratch = QRect(QPoint(0, 0), area).united(bounds.toAlignedRect()).adjusted(-reach, -reach, reach, reach);
        QImage image(scratch.size(), QImage::Format_RGB32);
        static constexpr QRgb paper = qRgb(255, 255, 255);
        image.fill(paper);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.translate(-scratch.topLeft());
            painter.drawStaticText(shaped.offset, shaped.text);
        }
        const QRect inside = QRect(QPoint(0, 0), area).translated(-scratch.topLeft());
        const int width = image.width(), height = image.height();
        auto inked = [](const QRgb* from, const QRgb* to) { return std::any_of(from, to, [](QRgb pixel) { return pixel != paper; }); };
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const bool besideArea = y >= inside.top() && y <= inside.bottom();
            if (besideArea ? inked(line, line + inside.left()) || inked(line + inside.right() + 1, line + width) : inked(line, line + width))
                return true;
        }
        return false;
    }

    // Whether the painter draws on the device's own pixels, moved by whole pixels only, as when
    // the scratch image judged a kept text; scaled or moved by a fraction, a text keeps its clip.
    static bool OnWholePixels(const QPainter* painter) {
        const QTransform toDevice = painter->deviceTransform();
        return toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx()) &&
               toDevice.dy() == std::floor(toDevice.dy());
    }

    // Filled rather than stroked: a solid fill is the painter's fastest path.
    static void DrawGridLines(QPainter* painter, const QRect& r) {
        const QColor grid(0xd8, 0xd8, 0xd8);
        painter->fillRect(r.right(), r.top(), 1, r.height(), grid);
        painter->fillRect(r.left(), r.bottom(), r.width() - 1, 1, grid);
    }

    static constexpr qreal kFitSlack = 2;  // pixels kerning might add to the sum
    static constexpr qreal kShapedInLine = 1e6;  // the advance of a character a line may draw wider: no sum fits
    static constexpr size_t kShapedKept = 8192;  // a few pages of cells
    bool m_gridLines = false;
    mutable QFont m_measuredFont;
    mutable std::unordered_map<char16_t, qreal> m_advances;
    mutable std::unordered_map<ShapeKey, Shaped, ShapeKeyHash> m_shaped;
};

class ListView : public QTreeView {
public:
    explicit ListView(QWidget* parent) : QTreeView(parent), m_cells(new ListCellDelegate(this)) { setItemDelegate(m_cells); }

    ListCellDelegate& Cells() { return *m_cells; }

    // ---- Built on Qt's internals: LayOutBeforePainting and updateGeometries ----
    // Both rely on how Qt 6 works inside: the order in which the view's posted events run, and
    // the private holders around the scroll bars. A Qt upgrade may break them without a
    // compiler error; the tests UiListPaintCount.* in tests/ui/list_drawing_test.cpp count the
    // paints of a filled and a refilled page and fail at once when they no longer hold.

    // Rows came or went. The view would lay them out on a timer, after the paint the change
    // asked for, and show or hide its scroll bar later still; each asks for another paint of
    // the whole list. Laying out from the event queue, where the paint comes after, and
    // settling the scroll bars at once draws the page once.
    void LayOutBeforePainting() {
        if (m_layoutQueued) return;
        m_layoutQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_layoutQueued = false;
            executeDelayedItemsLayout();
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);  // the scroll bars' queued update
        }, Qt::QueuedConnection);
    }

protected:
    // Every layout of the view's children raises both scroll bars' holders, each above the
    // other in turn, and a raised holder has its bar drawn again although nothing on it
    // changed. A bar still draws itself when its range or position changes; a holder that
    // was shown, hidden, moved or resized is drawn again here.
    void updateGeometries() override {
        QWidget* holders[] = {horizontalScrollBar()->parentWidget(), verticalScrollBar()->parentWidget()};
        struct Before {
            bool drawing, visible;
            QRect geometry;
        } before[2];
        for (int i = 0; i < 2; ++i) {
            before[i] = {holders[i]->updatesEnabled(), holders[i]->isVisible(), holders[i]->geometry()};
            holders[i]->setAttribute(Qt::WA_UpdatesDisabled, true);  // this holder only, not its bar
        }
        QTreeView::updateGeometries();
        for (int i = 0; i < 2; ++i) {
            holders[i]->setAttribute(Qt::WA_UpdatesDisabled, !before[i].drawing);
            if (holders[i]->isVisible() != before[i].visible || holders[i]->geometry() != before[i].geometry) holders[i]->update();
        }
    }

    void paintEvent(QPaintEvent* e) override {
        QTreeView::paintEvent(e);
        const CListCtrl* owner = ui::OwnerOf<CListCtrl>(this);
        if (owner && model()->rowCount() == 0) ui::PaintEmptyText(*this, owner->GetEmptyText());
    }

    void mousePressEvent(QMouseEvent* e) override {
        QTreeView::mousePressEvent(e);
        SendClick(e, e->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTreeView::mouseDoubleClickEvent(e);
        SendClick(e, NM_DBLCLK);
    }

private:
    void SendClick(QMouseEvent* e, UINT code) {
        QModelIndex index = indexAt(e->position().toPoint());
        NMITEMACTIVATE nm;
        nm.iItem = index.isValid() ? index.row() : -1;
        nm.iSubItem = index.isValid() ? index.column() : 0;
        nm.ptAction = CPoint(e->position().toPoint().x(), e->position().toPoint().y());
        if (CListCtrl* owner = ui::OwnerOf<CListCtrl>(this)) owner->RaiseClick(nm, code);
    }

    ListCellDelegate* m_cells;
    bool m_layoutQueued = false;
};

void CListCtrl::RaiseClick(NMITEMACTIVATE& nm, UINT code) { NotifyCode(nm.hdr, code); }

QWidget* CListCtrl::CreateWidget(QWidget* parent, DWORD) {
    auto* view = new ListView(parent);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setMinimumSectionSize(0);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    view->setModel(m_model.get());
    ui::ShowSelectionWithoutFocus(view);
    return view;
}

void CListCtrl::OnAttached() {
    QTreeView* view = ListViewOf(GetWidget());
    if (view->model() != m_model.get()) view->setModel(m_model.get());  // taken over from a template control
    ApplyViewStyle();
    if (auto* list = dynamic_cast<ListView*>(view)) {
        auto layOut = [list] { list->LayOutBeforePainting(); };
        QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, list, layOut);
        QObject::connect(m_model.get(), &QAbstractItemModel::rowsInserted, list, layOut);
        QObject::connect(m_model.get(), &QAbstractItemModel::rowsRemoved, list, layOut);
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, Guard(),
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                         if (m_model->structural) return;
                         std::set<int> off, on;
                         for (const QModelIndex& i : deselected.indexes()) off.insert(i.row());
                         for (const QModelIndex& i : selected.indexes()) on.insert(i.row());
                         for (int row : off) NotifyItemChanged(row, 0, LVIS_SELECTED);
                         for (int row : on) NotifyItemChanged(row, LVIS_SELECTED, 0);
                     });
}

void CListCtrl::OnStyleChanged(DWORD) { ApplyViewStyle(); }

void CListCtrl::ApplyViewStyle() {
    QTreeView* view = ListViewOf(GetWidget());
    if (!view) return;
    DWORD style = GetStyle();
    view->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
    view->setHeaderHidden(!report);
    view->header()->setStretchLastSection(!report);  // list mode: one column across the control
    if (auto* list = dynamic_cast<ListView*>(view)) {
        list->Cells().SetGridLines((m_listExStyle & LVS_EX_GRIDLINES) != 0);
        list->viewport()->update();
    }
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    DWORD old = m_listExStyle;
    m_listExStyle = exStyle;
    m_model->checkBoxes = (exStyle & LVS_EX_CHECKBOXES) != 0;
    ApplyViewStyle();
    if (((old ^ exStyle) & LVS_EX_CHECKBOXES) && !m_model->rows.empty())
        m_model->RowChanged(0), m_model->RowChanged(static_cast<int>(m_model->rows.size()) - 1);
    return old;
}

int CListCtrl::GetColumnCount() const { return static_cast<int>(m_model->columns.size()); }

int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int) {
    auto& columns = m_model->columns;
    if (col < 0 || col > static_cast<int>(columns.size())) col = static_cast<int>(columns.size());
    QTreeView* view = ListViewOf(GetWidget());
    std::vector<int> widths;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) widths.push_back(view ? view->header()->sectionSize(i) : 0);
    m_model->BeginColumns();
    columns.insert(columns.begin() + col, {ToQ(heading), format});
    for (auto& row : m_model->rows)
        if (static_cast<int>(row.texts.size()) > col) row.texts.insert(row.texts.begin() + col, QString());
    m_model->EndColumns();
    widths.insert(widths.begin() + col, width < 0 ? 100 : width);
    if (view)
        for (int i = 0; i < static_cast<int>(widths.size()); ++i) view->header()->resizeSection(i, widths[static_cast<size_t>(i)]);
    return col;
}

BOOL CListCtrl::DeleteColumn(int col) {
    auto& columns = m_model->columns;
    if (col < 0 || col >= static_cast<int>(columns.size())) return FALSE;
    QTreeView* view = ListViewOf(GetWidget());
    std::vector<int> widths;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) widths.push_back(view ? view->header()->sectionSize(i) : 0);
    m_model->BeginColumns();
    columns.erase(columns.begin() + col);
    for (auto& row : m_model->rows)
        if (static_cast<int>(row.texts.size()) > col) row.texts.erase(row.texts.begin() + col);
    m_model->EndColumns();
    widths.erase(widths.begin() + col);
    if (view)
        for (int i = 0; i < static_cast<int>(widths.size()); ++i) view->header()->resizeSection(i, widths[static_cast<size_t>(i)]);
    return TRUE;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= GetColumnCount()) return FALSE;
    ListViewOf(GetWidget())->header()->resizeSection(col, std::max(width, 0));
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const {
    if (col < 0 || col >= GetColumnCount()) return 0;
    return ListViewOf(GetWidget())->header()->sectionSize(col);
}

int CListCtrl::InsertItem(int item, LPCTSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }

int CListCtrl::InsertItem(const LVITEMW* item) {
    if (!item) return -1;
    return InsertItem(item->mask, item->iItem, item->pszText, item->state, item->stateMask, item->iImage, item->lParam);
}

int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT, UINT, int, LPARAM lParam) {
    auto& rows = m_model->rows;
    if (item < 0 || item > static_cast<int>(rows.size())) item = static_cast<int>(rows.size());
    ListCtrlModel::Row row;
    row.texts.resize(std::max<size_t>(1, m_model->columns.size()));
    if (mask & LVIF_TEXT) row.texts[0] = ToQ(text);
    if (mask & LVIF_PARAM) row.data = static_cast<DWORD_PTR>(lParam);
    ++m_model->structural;
    m_model->BeginInsert(item);
    rows.insert(rows.begin() + item, std::move(row));
    m_model->EndInsert();
    --m_model->structural;
    // A list with check boxes gives each new item its (unchecked) state image, and says so.
    if (m_model->checkBoxes) NotifyItemChanged(item, kStateUnchecked, 0);
    return item;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
    auto& rows = m_model->rows;
    if (item < 0 || item >= static_cast<int>(rows.size()) || subItem < 0) return FALSE;
    if (subItem >= GetColumnCount() && subItem > 0) return FALSE;
    auto& texts = rows[static_cast<size_t>(item)].texts;
    if (static_cast<int>(texts.size()) <= subItem) texts.resize(static_cast<size_t>(subItem) + 1);
    texts[static_cast<size_t>(subItem)] = ToQ(text);
    emit m_model->dataChanged(m_model->index(item, subItem), m_model->index(item, subItem));
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    const auto& rows = m_model->rows;
    if (item < 0 || item >= static_cast<int>(rows.size())) return CString();
    return FromQ(ListCtrlModel::Text(rows[static_cast<size_t>(item)], subItem));
}

int CListCtrl::GetItemText(int item, int subItem, LPTSTR buffer, int length) const {
    if (!buffer || length <= 0) return 0;
    CString text = GetItemText(item, subItem);
    int n = std::min(text.GetLength(), length - 1);
    std::wmemcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = L'\0';
    return n;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    m_model->rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    return m_model->rows[static_cast<size_t>(item)].data;
}

BOOL CListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    ++m_model->structural;
    m_model->BeginRemove(item, item);
    m_model->rows.erase(m_model->rows.begin() + item);
    m_model->EndRemove();
    --m_model->structural;
    return TRUE;
}

// The rows go as rows, not as a new model: the header and the scroll bars stay as they are
// until the next layout, so refilling a page does not redraw them.
BOOL CListCtrl::DeleteAllItems() {
    if (m_model->rows.empty()) return TRUE;
    ++m_model->structural;
    m_model->BeginRemove(0, static_cast<int>(m_model->rows.size()) - 1);
    m_model->rows.clear();
    m_model->EndRemove();
    --m_model->structural;
    return TRUE;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(m_model->rows.size()); }

namespace {
bool RowSelected(QWidget* w, const QAbstractItemModel* model, int row) {
    auto* view = static_cast<QTreeView*>(w);
    return view && view->selectionModel() && view->selectionModel()->isRowSelected(row, QModelIndex()) && model->rowCount() > row;
}
}  // namespace

int CListCtrl::GetNextItem(int start, int flags) const {
    int count = GetItemCount();
    QTreeView* view = ListViewOf(GetWidget());
    for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
        if (flags == LVNI_ALL) return i;
        if ((flags & LVNI_SELECTED) && (view->model() != m_model.get() || !RowSelected(view, m_model.get(), i))) continue;
        if ((flags & LVNI_FOCUSED) && view->currentIndex().row() != i) continue;
        return i;
    }
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int item = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    int next = GetNextItem(item, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next) + 1);
    return item;
}

UINT CListCtrl::GetSelectedCount() const {
    UINT n = 0;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) ++n;
    return n;
}

int CListCtrl::GetSelectionMark() const {
    QModelIndex current = ListViewOf(GetWidget())->currentIndex();
    return current.isValid() ? current.row() : -1;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    QTreeView* view = ListViewOf(GetWidget());
    if (!view->selectionModel() || view->model() != m_model.get()) return FALSE;
    int first = item < 0 ? 0 : item;
    int last = item < 0 ? GetItemCount() - 1 : item;
    if (item >= GetItemCount()) return FALSE;
    for (int i = first; i <= last; ++i) {
        QModelIndex index = m_model->index(i, 0);
        if (mask & LVIS_SELECTED)
            view->selectionModel()->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (mask & LVIS_STATEIMAGEMASK) SetCheck(i, (state & LVIS_STATEIMAGEMASK) == kStateChecked);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    QTreeView* view = ListViewOf(GetWidget());
    UINT state = 0;
    if (view->model() == m_model.get() && RowSelected(view, m_model.get(), item)) state |= LVIS_SELECTED;
    if (view->currentIndex().row() == item) state |= LVIS_FOCUSED;
    if (m_model->checkBoxes) state |= m_model->rows[static_cast<size_t>(item)].checked ? kStateChecked : kStateUnchecked;
    return state & mask;
}

BOOL CListCtrl::GetCheck(int item) const {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    return m_model->rows[static_cast<size_t>(item)].checked;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    auto& row = m_model->rows[static_cast<size_t>(item)];
    bool was = row.checked;
    row.checked = check != FALSE;
    m_model->RowChanged(item);
    if (was != row.checked) NotifyItemChanged(item, row.checked ? kStateChecked : kStateUnchecked, was ? kStateChecked : kStateUnchecked);
    return TRUE;
}

void CListCtrl::NotifyItemChanged(int item, UINT newState, UINT oldState) {
    NMLISTVIEW nm;
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = static_cast<LPARAM>(GetItemData(item));
    NotifyCode(nm.hdr, LVN_ITEMCHANGED);
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
    if (item < 0 || item >= GetItemCount()) return FALSE;
    ListViewOf(GetWidget())->scrollTo(m_model->index(item, 0));
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    QModelIndex top = ListViewOf(GetWidget())->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListCtrl::GetCountPerPage() const {
    QTreeView* view = ListViewOf(GetWidget());
    int rowHeight = view->sizeHintForRow(0) > 0 ? view->sizeHintForRow(0) : view->fontMetrics().height() + 4;
    return std::max(1, view->viewport()->height() / rowHeight);
}

BOOL CListCtrl::SetBkColor(COLORREF color) {
    ui::SetPaletteColor(GetWidget(), QPalette::Base, color);
    return GetWidget() != nullptr;
}

void CListCtrl::SetEmptyText(LPCTSTR text) { ui::SetEmptyText(m_emptyText, text, GetWidget()); }

BOOL CListCtrl::SetTextColor(COLORREF color) {
    ui::SetPaletteColor(GetWidget(), QPalette::Text, color);
    return GetWidget() != nullptr;
}
