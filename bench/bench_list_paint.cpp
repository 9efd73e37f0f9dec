// Drawing a page of a list, offscreen, in two measures:
// - filling and painting one 100-row page of the deals report (22 columns, the page 1400x750)
//   through the real page and its CListCtrl, against the floor in the same run: a bare
//   QTableView over a minimal model with a minimal delegate, same font, size, columns and
//   rows in view (rows as high as the list's), each side given two pages in turn or a page
//   of new rows each time;
// - the next page asked for on the real deals page, logged in to the loopback server through
//   the real gateway module, until the new rows are drawn (the time a person waits after a
//   press on the navigator's next-page button; reported as median and p90).
// Run offscreen from build-rel/bin (the gateway module lies beside the program):
//   QT_QPA_PLATFORM=offscreen ./bench_list_paint
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/writer.h>

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

#include "codepage.h"
#include "report_host_standin.h"
#include "reports/ReportPages.h"

namespace {

constexpr int kPageRows = 100;

// One page of deals as the session object caches them (texts in GBK).
Json::Value DealRows(int rows, int first)
{
    const std::string exchange = codepage::WideToGbk(L"上期所");
    const std::string direction = codepage::WideToGbk(L"买");
    const std::string insure = codepage::WideToGbk(L"投机");
    const std::string currency = codepage::WideToGbk(L"人民币");
    Json::Value list(Json::arrayValue);
    for (int i = first; i < first + rows; ++i) {
        Json::Value row(Json::objectValue);
        row["account"] = 80000 + i % 500;
        row["tradeDate"] = "2026-12-11";
        row["orderId"] = i;
        row["dealId"] = i;
        row["reqNum"] = i % 1000;
        row["exchange"] = exchange;
        row["contract"] = "cu2601";
        row["direction"] = direction;
        row["isOpen"] = 1;
        row["insure"] = insure;
        row["dealPrice"] = 71230.5;
        row["dealNum"] = 2;
        row["dealAmount"] = 712305.0;
        row["actualDate"] = "2026-12-11 09:30:01";
        row["dealDate"] = "2026-12-11 09:30:01";
        row["priAccount"] = "9001";
        row["systemNum"] = "S" + std::to_string(i);
        row["fees"] = 12.5;
        row["floatEarn"] = -350.25;
        row["closeEarn"] = 0;
        row["baseFees"] = 10.0;
        row["currency"] = currency;
        list.append(std::move(row));
    }
    return list;
}

// The real deals page of the console, 1400x750, shown offscreen over the session object.
struct DealsPage {
    DealsPage()
    {
        ui::test::InitTestApplication();
        host.MoveWindow(0, 0, 1400, 750);
        page.Create(page.Spec().templateId, &host);
        page.MoveWindow(0, 0, 1400, 750);
        page.ShowWindow(SW_SHOW);
        host.page = &page;
        ui::test::Pump();
    }
    QTreeView* View() { return static_cast<QTreeView*>(page.List().GetWidget()); }
    // The answer to the page's query, as the session object keeps it.
    void Answer(const Json::Value& rows)
    {
        SessionData& session = *shell.viewData().m_pSession;
        session.m_reportDeals = rows;
        session.m_reportDealsTotal = 1000;
    }
    // The page fills its list from the answer, as when its query is answered.
    void Fill() { page.SendMessage(WM_COMMAND, REQ_REPORT_QUERY_DEALS, 0); }

    ShellApp shell;
    HostStandIn host;
    CDlg_Report_Deals page{&host};
};

// Argument 0: two pages in turn (the cells' laid-out texts seen before); 1: a page of new
// rows each time (account, order, deal and system numbers never drawn before).
void FillAndPaintDealsPage(benchmark::State& state)
{
    DealsPage deals;
    const bool newRows = state.range(0) != 0;
    const Json::Value pages[2] = {DealRows(kPageRows, 0), DealRows(kPageRows, kPageRows)};
    ui::test::PaintCounter counter(deals.page.List());
    int turn = 0, paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        deals.Answer(newRows ? DealRows(kPageRows, (turn + 2) * kPageRows) : pages[turn % 2]);
        ++turn;
        counter.Reset();
        state.ResumeTiming();
        deals.Fill();
        counter.PumpUntilDrawn();
        paints += counter.Paints();
    }
    state.counters["paints_per_page"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    state.counters["row_px"] = deals.View()->visualRect(deals.View()->model()->index(0, 0)).height();
}
BENCHMARK(FillAndPaintDealsPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- the floor: a bare table view over a minimal model with a minimal delegate ----
class BareModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(cells.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cells[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    }
    // A page as long as the one before it, so the view keeps its rows and column widths.
    void Fill(const std::vector<std::vector<QString>>& rows)
    {
        cells = rows;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
    }
    std::vector<std::vector<QString>> cells;
    int columns = 0;
};

class BareDelegate : public QAbstractItemDelegate {
public:
    explicit BareDelegate(int rowHeight) : m_rowHeight(rowHeight) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, m_rowHeight}; }

private:
    int m_rowHeight;
};

// The cell texts of a page as the report page formats them.
std::vector<std::vector<QString>> PageTexts(const Json::Value& rows)
{
    std::vector<std::vector<QString>> texts;
    for (const Json::Value& row : rows) {
        std::vector<QString> cells;
        for (const ReportColumn& column : DealsReportColumns()) {
            const CString text = FormatReportCell(row, column);
            cells.push_back(QString::fromWCharArray(text.GetString(), text.GetLength()));
        }
        texts.push_back(std::move(cells));
    }
    return texts;
}

// Argument 0: two pages in turn; 1: a page of new rows each time, formatted before the clock
// runs (the console formats its rows on the clock).
void BareTableViewFloor(benchmark::State& state)
{
    DealsPage deals;  // the font, size, columns and rows in view to match: those of a filled page
    const Json::Value firstRows = DealRows(kPageRows, 0), secondRows = DealRows(kPageRows, kPageRows);
    deals.Answer(firstRows);
    deals.Fill();
    ui::test::Pump();
    QTreeView* list = deals.View();
    BareModel model;
    model.columns = static_cast<int>(DealsReportColumns().size());
    BareDelegate delegate(list->visualRect(list->model()->index(0, 0)).height());
    const bool newRows = state.range(0) != 0;
    const std::vector<std::vector<QString>> pages[2] = {PageTexts(firstRows), PageTexts(secondRows)};
    model.cells = pages[1];
    QTableView table;
    table.setFont(list->font());
    table.setItemDelegate(&delegate);
    table.setModel(&model);
    table.verticalHeader()->hide();
    table.verticalHeader()->setMinimumSectionSize(1);  // else the style's minimum, taller than the list's rows
    table.verticalHeader()->setDefaultSectionSize(delegate.sizeHint({}, {}).height());
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.setShowGrid(false);
    table.resize(list->size());
    for (int c = 0; c < model.columns; ++c)
        table.horizontalHeader()->resizeSection(c, list->header()->sectionSize(c));
    table.show();
    ui::test::Pump();
    ui::test::PaintCounter counter(&table);
    int turn = 0, paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::vector<QString>> texts = newRows ? PageTexts(DealRows(kPageRows, (turn + 2) * kPageRows)) : pages[turn % 2];
        ++turn;
        counter.Reset();
        state.ResumeTiming();
        model.Fill(texts);
        counter.PumpUntilDrawn();
        paints += counter.Paints();
    }
    state.counters["paints_per_page"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    state.counters["row_px"] = table.rowHeight(0);
}
BENCHMARK(BareTableViewFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- from the press to the drawn list, against the loopback server ----

// The demo data set with more deals a day, so that a group's day fills several pages.
std::string DataWithManyDeals()
{
    Json::Value data;
    std::ifstream in(testserver::defaultDataPath());
    Json::CharReaderBuilder reader;
    std::string error;
    Json::parseFromStream(reader, in, &data, &error);
    data["seed"]["dealsPerDay"] = 15;  // a group's day: two full pages and a short one
    const std::string path = (std::filesystem::temp_directory_path() / "desklor-bench-many-deals.json").string();
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), data);
    return path;
}

// The page host, noting when the answer arrives (before the page fills its list).
class TimedHost : public HostStandIn {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (wParam == REQ_REPORT_QUERY_DEALS)
            answered = std::chrono::steady_clock::now();
        return HostStandIn::OnCommand(wParam, lParam);
    }
    std::chrono::steady_clock::time_point answered;
};

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PressToDrawnList(benchmark::State& state)
{
    LoggedInConsole console(DataWithManyDeals());
    if (!console.LogIn()) {
        state.SkipWithError("no login against the loopback server");
        return;
    }
    TimedHost host;
    host.Join(console.view());
    SelectNode(3, 1);
    host.MoveWindow(0, 0, 1400, 750);
    CDlg_Report_Deals page(&host);
    page.Create(page.Spec().templateId, &host);
    page.MoveWindow(0, 0, 1400, 750);
    page.ShowWindow(SW_SHOW);
    host.page = &page;
    ui::test::Pump();
    ui::test::SetPickerTime(page, CReportPage::IDC_DATE_START, CTime(2026, 11, 2, 0, 0, 0));

    ui::test::PaintCounter counter(page.List());
    // The first query of a day has the server build that day's rows: not timed.
    page.GotoPage(1);
    if (!ui::test::PumpUntil([&] { return host.Heard(REQ_REPORT_QUERY_DEALS); }, 120000)) {
        state.SkipWithError("no answer to the first query");
        return;
    }
    std::vector<double> waits, requests, drawing;
    int next = page.m_nTotalCount > 100 ? 2 : 1;
    for (auto _ : state) {
        host.heard.clear();
        counter.Reset();
        const auto pressed = std::chrono::steady_clock::now();
        page.GotoPage(next);
        if (!ui::test::PumpUntil([&] { return host.Heard(REQ_REPORT_QUERY_DEALS); }, 60000)) {
            state.SkipWithError("no answer");
            break;
        }
        counter.PumpUntilDrawn();
        const auto drawn = std::chrono::steady_clock::now();
        waits.push_back(Milliseconds(pressed, drawn));
        requests.push_back(Milliseconds(pressed, host.answered));
        drawing.push_back(Milliseconds(host.answered, drawn));
        const int pages = std::max(1, (page.m_nTotalCount + 99) / 100);
        next = next % pages + 1;
    }
    if (waits.empty())
        return;
    state.counters["median_ms"] = Median(waits);
    std::sort(waits.begin(), waits.end());
    state.counters["p90_ms"] = waits[waits.size() * 9 / 10];
    state.counters["request_median_ms"] = Median(requests);  // the loopback server's share
    state.counters["fill_draw_median_ms"] = Median(drawing);  // the console's share on the UI thread
    state.counters["rows_total"] = page.m_nTotalCount;
}
BENCHMARK(PressToDrawnList)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
