/*
 * Gives a Win32-style tree control and image list a body made of Qt objects: an item handle is
 * simply the address of its QTreeWidgetItem, and the item's number and two image indexes sit in
 * data roles on it. Mouse and key presses enter through the widget subclass, which notes the cause
 * of a selection change before Qt makes it; Qt's currentItemChanged then swaps the icons and sends
 * TVN_SELCHANGED to the parent. Selection changes made by code take the same path. Handles are not
 * checked against the tree, so one kept after its item is deleted must not be passed in again.
 */
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

#include "private/controlfactory.h"
#include "private/qtconv.h"
#include "uicontrols.h"
#include "uigdi.h"

using ui::FromQ;
using ui::ToQ;

namespace {
// Each item keeps its own copy of these three values in column 0, so no side table has to be kept
// in step when items move or go.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }
// Handles that are markers rather than addresses. They must be sorted out before ItemOf, since
// dereferencing one as an item would crash.
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == nullptr; }

// Fills one half of a selection notification. A null item gives a null handle and lParam 0, which
// is how "nothing was selected" or "nothing is selected now" reaches the handler.
void FillItem(TVITEMW& out, QTreeWidgetItem* item) {
    out.mask = 0x4 | 0x1;  // TVIF_PARAM | TVIF_TEXT
    out.hItem = HandleOf(item);
    out.lParam = item ? static_cast<LPARAM>(item->data(0, kDataRole).toULongLong()) : 0;
}
}  // namespace

// The tree's widget: a click is announced (NM_CLICK/NM_RCLICK) before the selection moves,
// and a right click does not select.
class TreeWidget : public QTreeWidget {
public:
    explicit TreeWidget(QWidget* parent) : QTreeWidget(parent) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The owner is looked up for each event because the widget can outlive its control object
        // for a while; with no owner it behaves as a plain Qt tree.
        CTreeCtrl* owner = dynamic_cast<CTreeCtrl*>(CWnd::FromWidget(this));
        if (!owner) return QTreeWidget::mousePressEvent(e);
        // Qt gives the position within the viewport, while the control's coordinates start at the
        // corner of the whole widget, frame included.
        QPoint p = viewport()->mapTo(this, e->position().toPoint());
        bool right = e->button() == Qt::RightButton;
        // A handler that asks GetSelectedItem during this call still gets the item selected before
        // the click.
        owner->OnMousePress(right, CPoint(p.x(), p.y()));
        if (right) {
            e->accept();
            return;
        }
        // The base class changes the current item inside its own handler, so the cause has to be
        // set around that call. It is reset afterwards, or a later SelectItem from code would be
        // reported as a mouse action.
        owner->m_pendingAction = TVC_BYMOUSE;
        QTreeWidget::mousePressEvent(e);
        owner->m_pendingAction = TVC_UNKNOWN;
    }
    void keyPressEvent(QKeyEvent* e) override {
        CTreeCtrl* owner = dynamic_cast<CTreeCtrl*>(CWnd::FromWidget(this));
        if (!owner) return QTreeWidget::keyPressEvent(e);
        owner->m_pendingAction = TVC_BYKEYBOARD;
        QTreeWidget::keyPressEvent(e);
        owner->m_pendingAction = TVC_UNKNOWN;
    }
};

namespace {
QTreeWidget* TreeOf(QWidget* w) { return ui::WidgetOrStandIn<QTreeWidget>(w); }
}

QWidget* CTreeCtrl::CreateWidget(QWidget* parent, DWORD style) {
    auto* tree = new TreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setExpandsOnDoubleClick(true);
    ui::ShowSelectionWithoutFocus(tree);
    return tree;
}

// The connection is made here and not in CreateWidget because a widget can be handed from one
// control object to another; the new owner then connects itself.
void CTreeCtrl::OnAttached() {
    QObject::connect(TreeOf(GetWidget()), &QTreeWidget::currentItemChanged, Guard(),
                     [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { OnCurrentChanged(now, before); });
}

// The notification is a bare header with no coordinates. A handler that needs the place can ask
// GetMessagePos, which the window's event filter has already set for this press.
void CTreeCtrl::OnMousePress(bool right, CPoint point) {
    NMHDR hdr;
    NotifyCode(hdr, right ? NM_RCLICK : NM_CLICK);
    (void)point;
}

void CTreeCtrl::OnCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
    QTreeWidget* tree = TreeOf(GetWidget());
    if (now == before) return;  // Qt re-announces the same item when rows around it go
    // Qt keeps the current item and the selected item apart. This makes them the same, so the item
    // announced below is also the highlighted one.
    if (now) tree->setCurrentItem(now, 0, QItemSelectionModel::ClearAndSelect);
    // The previous item may already have left the tree when the signal arrives. It then gets no
    // icon and is reported below as null instead of as a handle to something going away.
    if (before && tree->indexFromItem(before).isValid()) ApplyImage(before, false);
    if (now) ApplyImage(now, true);
    NMTREEVIEW nm;
    nm.action = m_pendingAction;
    FillItem(nm.itemOld, before && tree->indexFromItem(before).isValid() ? before : nullptr);
    FillItem(nm.itemNew, now);
    NotifyCode(nm.hdr, TVN_SELCHANGED);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) { return InsertItem(text, 0, 0, parent, after); }

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
    Programmatic p(*this);
    QTreeWidget* tree = TreeOf(GetWidget());
    auto* item = new QTreeWidgetItem(QStringList(ToQ(text)));
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    // A marker or null as parent means the top level, which Qt models as the children of an
    // invisible root item.
    QTreeWidgetItem* parentItem = IsSpecial(parent) ? tree->invisibleRootItem() : ItemOf(parent);
    // Appending is the default. TVI_FIRST gives 0, and an existing sibling at position 2 gives 3;
    // an item that is not a child of this parent is not found (-1), so the new one still goes
    // last.
    int index = parentItem->childCount();
    if (after == TVI_FIRST) index = 0;
    else if (!IsSpecial(after)) {
        int at = parentItem->indexOfChild(ItemOf(after));
        if (at >= 0) index = at + 1;
    }
    parentItem->insertChild(index, item);
    ApplyImage(item, false);
    return HandleOf(item);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    if (IsSpecial(item)) return FALSE;
    ItemOf(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    return IsSpecial(item) ? 0 : static_cast<DWORD_PTR>(ItemOf(item)->data(0, kDataRole).toULongLong());
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const { return IsSpecial(item) ? CString() : FromQ(ItemOf(item)->text(0)); }

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
    if (IsSpecial(item)) return FALSE;
    ItemOf(item)->setText(0, ToQ(text));
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    if (IsSpecial(item)) return FALSE;
    ItemOf(item)->setData(0, kImageRole, image);
    ItemOf(item)->setData(0, kSelectedImageRole, selectedImage);
    // The icon on show depends on whether the item is current, so the new pair is applied at once
    // with the matching one of the two.
    ApplyImage(ItemOf(item), ItemOf(item) == TreeOf(GetWidget())->currentItem());
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    if (IsSpecial(item)) return FALSE;
    image = ItemOf(item)->data(0, kImageRole).toInt();
    selectedImage = ItemOf(item)->data(0, kSelectedImageRole).toInt();
    return TRUE;
}

// Picks the normal or the selected picture from the image list. Without a list the item's icon is
// left alone; an index outside the list clears it.
void CTreeCtrl::ApplyImage(QTreeWidgetItem* item, bool selected) const {
    if (!m_images || !item) return;
    const QIcon* icon = m_images->GetIcon(item->data(0, selected ? kSelectedImageRole : kImageRole).toInt());
    item->setIcon(0, icon ? *icon : QIcon());
}

// Keeps just the pointer, so the list must live as long as the tree uses it. Items already present
// are redrawn from the new list, and the old one goes back to the caller.
CImageList* CTreeCtrl::SetImageList(CImageList* images, int kind) {
    if (kind != TVSIL_NORMAL) return nullptr;
    CImageList* old = m_images;
    m_images = images;
    QTreeWidget* tree = TreeOf(GetWidget());
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) ApplyImage(*it, *it == tree->currentItem());
    return old;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* tree = TreeOf(GetWidget());
    return tree->topLevelItemCount() ? HandleOf(tree->topLevelItem(0)) : nullptr;
}

// For TVI_ROOT, another marker or null this gives the first top-level item, so a walk over the
// tree can start from the root marker.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    QTreeWidgetItem* parent = IsSpecial(item) ? TreeOf(GetWidget())->invisibleRootItem() : ItemOf(item);
    return parent->childCount() ? HandleOf(parent->child(0)) : nullptr;
}

namespace {
// A top-level item has no parent in Qt, so its siblings are looked up under the invisible root.
// Stepping past either end gives null.
QTreeWidgetItem* Sibling(QTreeWidget* tree, QTreeWidgetItem* item, int step) {
    QTreeWidgetItem* parent = item->parent() ? item->parent() : tree->invisibleRootItem();
    int index = parent->indexOfChild(item) + step;
    return index >= 0 && index < parent->childCount() ? parent->child(index) : nullptr;
}
}  // namespace

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    return IsSpecial(item) ? nullptr : HandleOf(Sibling(TreeOf(GetWidget()), ItemOf(item), 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    return IsSpecial(item) ? nullptr : HandleOf(Sibling(TreeOf(GetWidget()), ItemOf(item), -1));
}

// The parent of a top-level item is null, not TVI_ROOT, so a loop that climbs upwards ends there.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return IsSpecial(item) ? nullptr : HandleOf(ItemOf(item)->parent()); }

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return HandleOf(TreeOf(GetWidget())->currentItem()); }

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    Programmatic p(*this);
    QTreeWidget* tree = TreeOf(GetWidget());
    if (IsSpecial(item)) {
        tree->setCurrentItem(nullptr);  // announced through currentItemChanged like any change
        tree->clearSelection();
        return TRUE;
    }
    tree->setCurrentItem(ItemOf(item));
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (IsSpecial(item)) return FALSE;
    QTreeWidgetItem* i = ItemOf(item);
    // TVE_TOGGLE turns the present state round; a code that is neither expand nor toggle collapses
    // the item.
    bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !i->isExpanded());
    i->setExpanded(expand);
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    if (IsSpecial(item)) return FALSE;
    // An item inside a collapsed branch has no row to scroll to, so its ancestors are opened
    // first.
    for (QTreeWidgetItem* p = ItemOf(item)->parent(); p; p = p->parent()) p->setExpanded(true);
    TreeOf(GetWidget())->scrollToItem(ItemOf(item));
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    QTreeWidgetItem* i = IsSpecial(item) ? TreeOf(GetWidget())->invisibleRootItem() : ItemOf(item);
    return i->childCount() > 0;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (item == TVI_ROOT) return DeleteAllItems();
    if (IsSpecial(item)) return FALSE;
    Programmatic p(*this);
    QTreeWidget* tree = TreeOf(GetWidget());
    QTreeWidgetItem* doomed = ItemOf(item);
    bool holdsSelection = false;
    // Climbs from the current item to the top, because deleting a branch also takes a selection
    // that sits deep inside it.
    for (QTreeWidgetItem* c = tree->currentItem(); c; c = c->parent())
        if (c == doomed) holdsSelection = true;
    if (holdsSelection) {
        // The selection moves to a neighbour first, so the notification names living items.
        QTreeWidgetItem* next = Sibling(tree, doomed, 1);
        if (!next) next = Sibling(tree, doomed, -1);
        if (!next) next = doomed->parent();
        if (next) tree->setCurrentItem(next);
        else SelectItem(nullptr);
    }
    // Qt takes the item out of the tree and deletes its children with it, so handles to anything
    // in the branch end here.
    delete doomed;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    Programmatic p(*this);
    QTreeWidget* tree = TreeOf(GetWidget());
    // Deselecting first lets the notification name the old item while it still exists; clear()
    // then finds nothing selected.
    if (tree->currentItem()) SelectItem(nullptr);
    tree->clear();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const {
    UINT n = 0;
    QTreeWidgetItemIterator it(TreeOf(GetWidget()));
    for (; *it; ++it) ++n;
    return n;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    QTreeWidget* tree = TreeOf(GetWidget());
    // Brings the point from widget to viewport coordinates, the reverse of what the mouse handler
    // does.
    QPoint p = tree->viewport()->mapFrom(tree, QPoint(point.x, point.y));
    QTreeWidgetItem* item = tree->itemAt(p);
    if (flags) {
        if (!item) *flags = TVHT_NOWHERE;
        else {
            QRect r = tree->visualItemRect(item);
            // With a row starting at 20 and icons 16 wide, the icon zone ends at 40: x = 10 is
            // indent, 30 is icon, 45 is label. Without an icon the zone is empty and the label
            // starts at 20.
            int iconEnd = r.left() + (item->icon(0).isNull() ? 0 : tree->iconSize().width() + 4);
            *flags = p.x() < r.left() ? TVHT_ONITEMINDENT : p.x() < iconEnd ? TVHT_ONITEMICON : TVHT_ONITEMLABEL;
        }
    }
    return HandleOf(item);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL) const {
    if (IsSpecial(item) || !rect) return FALSE;
    QTreeWidget* tree = TreeOf(GetWidget());
    QRect r = tree->visualItemRect(ItemOf(item));
    // Qt gives an invalid rectangle for an item with no row, such as one in a collapsed branch;
    // the caller's rectangle is then left unchanged.
    if (!r.isValid()) return FALSE;
    r.translate(tree->viewport()->mapTo(tree, QPoint(0, 0)));
    *rect = ui::FromQ(r);
    return TRUE;
}

// ---- CImageList ----
CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int) {
    m_cx = cx;
    m_cy = cy;
    m_flags = flags;
    m_icons.clear();
    return TRUE;
}

// The bitmap is stretched to the size given to Create, whatever its proportions, and copied. The
// result is the new picture's index, or -1 when there is no image to add.
int CImageList::Add(CBitmap* bitmap, CBitmap*) {
    if (!bitmap || !bitmap->GetImage()) return -1;
    m_icons.push_back(std::make_unique<QIcon>(QPixmap::fromImage(bitmap->GetImage()->scaled(m_cx, m_cy))));
    return static_cast<int>(m_icons.size()) - 1;
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColor) {
    if (!bitmap || !bitmap->GetImage()) return -1;
    // An alpha channel is needed before pixels can be made transparent. Qt's default scaling picks
    // existing pixels without blending them, so the mask colour survives it exactly.
    QImage image = bitmap->GetImage()->convertToFormat(QImage::Format_ARGB32).scaled(m_cx, m_cy);
    if (m_flags & ILC_MASK) {
        // COLORREF holds red in its low byte and QRgb in its third, so the channels are moved one
        // by one: pure red is 0x0000FF in the first and 0xFF0000 in the second. Alpha is left out
        // of the comparison.
        QRgb mask = qRgb(GetRValue(maskColor), GetGValue(maskColor), GetBValue(maskColor));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (mask & 0xFFFFFF)) image.setPixel(x, y, 0);
    }
    m_icons.push_back(std::make_unique<QIcon>(QPixmap::fromImage(image)));
    return static_cast<int>(m_icons.size()) - 1;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_icons.size()); }

const QIcon* CImageList::GetIcon(int index) const {
    return index >= 0 && index < static_cast<int>(m_icons.size()) ? m_icons[static_cast<size_t>(index)].get() : nullptr;
}
