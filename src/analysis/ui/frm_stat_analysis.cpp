/*
 * Builds and runs the statistics window, in which ten grids and a graphs page sit on tabs above a
 * row of buttons and a status bar. The constructor makes one model per grid and hands the models
 * to the pages; activate() later fills the grids from the program's data and starts the view
 * afresh. A release in an object grid leads to drillDown(), which refills the partition grid of
 * the same pool. Export and print both ask gridInView() for the grid on screen. These paths share
 * one Impl, which holds the grids and has to outlive the models and views.
 */
#include "analysis/ui/frm_stat_analysis.h"

#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/analysis.h"
#include "analysis/ui/export_file.h"
#include "analysis/ui/grid_tab.h"
#include "analysis/ui/grid_view.h"
#include "analysis/ui/object_analysis_tab.h"
#include "analysis/ui/print_view.h"
#include "analysis/ui/report_info_tab.h"
#include "analysis/ui/sim_graphs_tab.h"
#include "analysis/ui/text_grid_model.h"
#include "statfile/loader.h"
#include "widgets/button_keys.h"
#include "widgets/design_layout.h"
#include "widgets/dialog_service.h"
#include "widgets/elided_label.h"
#include "widgets/file_drop.h"
#include "widgets/status_indicators.h"

namespace {

// In tab order: the constructor pairs entry i with page i, and printInView() looks up the graphs
// caption by tab index. Reordering one means reordering the pages too.
constexpr std::array<const char*, 8> kTabCaptions = {
    "Report Info",     "Pool Sim",         "Sim Sizes",        "Object Analysis",
    "Changed Objects", "Included Objects", "Excluded Objects", "Sim Graphs"};

QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A failing activation step is skipped without a message.
void step(const std::function<void()>& run) {
    // Swallowing the exception here lets the later steps of activate() run. Whatever the step
    // changed before it threw stays changed.
    try {
        run();
    } catch (...) {
    }
}

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // The name is a lookup key as well: setCompareAvailable() finds its button by it.
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The window's state, allocated once and freed last in the destructor, so lambdas and models may
// keep references into it.
struct FrmStatAnalysis::Impl {
    Impl(virelda::ProgramState& p, DialogService& d) : program(p), dialogs(d), activation(d) {}

    // Held by reference, so the program state and the dialog service must outlive the window.
    virelda::ProgramState& program;
    DialogService& dialogs;
    // The boxes of an activation; every box raised inside one goes here.
    BoxSeries activation;
    // The sort contexts keep pointers to these header texts, so they must live as long as the grid
    // views.
    const virelda::HeaderLists headers = virelda::makeHeaderLists();
    // The models are built on these very objects. Filling changes them in place; they are not
    // replaced.
    virelda::AnalysisGrids grids;
    // One direction for every grid and column, for the whole run.
    virelda::GridSortOrder sortOrder;
    // The name as chosen, before trimming; it is offered again in the next save dialog.
    QString lastExportName;
    // Set at the first show, so that later shows leave the window where it is.
    bool centred = false;

    // Indexed by position: 0 to 2 are report info, pool simulation and simulation sizes, 3 and 4
    // the objects and partitions of pool 0, 5 and 6 those of pool 1, 7 to 9 the changed, included
    // and excluded objects. drillDown() relies on 4 and 6.
    std::array<TextGridModel*, 10> models{};
    QTabWidget* tbsStats = nullptr;
    ReportInfoTab* reportInfo = nullptr;
    GridTab* poolSim = nullptr;
    GridTab* simSizes = nullptr;
    ObjectAnalysisTab* objects = nullptr;
    GridTab* changed = nullptr;
    GridTab* included = nullptr;
    GridTab* excluded = nullptr;
    SimGraphsTab* simGraphs = nullptr;
    QPushButton* cmdCopyGridData = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* fileLabel = nullptr;
    // Empty until setAboutAction() is called; F1 does nothing until then.
    std::function<void()> about;
    // Not owned. The pointer turns null when the menu is destroyed elsewhere, and the status bar
    // then opens nothing.
    QPointer<QMenu> utilities;

    // A null grid means that the current tab has no grid to export or print.
    struct InView {
        virelda::TextGrid* grid = nullptr;
        std::string_view title;
    };
    InView gridInView();
    int listedGridWidthTwips() const;
    // What a printout is headed with besides its caption.
    PrintHeading printHeading(const QString& caption) const;
};

PrintHeading FrmStatAnalysis::Impl::printHeading(const QString& caption) const {
    const virelda::BppInfo& info = program.data.bppInfo;
    auto text = [](std::string_view t) {
        return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    };
    PrintHeading heading;
    heading.caption = caption;
    // The stored path is in the file system's encoding, so it is decoded before the folder part is
    // dropped.
    heading.fileName = QFileInfo(QFile::decodeName(program.loader.StatFilePath.c_str())).fileName();
    heading.bufferPool = text(info.BufferPool.trimmed());
    // The outer trim removes the joining space when one part is blank: no date and the time 10:15
    // give "10:15", not " 10:15".
    heading.collected =
        QString(text(info.CollectionDate.trimmed()) + u' ' + text(info.CollectionTime.trimmed()))
            .trimmed();
    return heading;
}

FrmStatAnalysis::Impl::InView FrmStatAnalysis::Impl::gridInView() {
    const int objectTab = objects->tbsObject()->currentIndex();
    // Any index but 1 counts as pool 0, so the lookup also works when no pool tab is current.
    const int poolTab = objects->poolTabs(objectTab == 1 ? 1 : 0)->currentIndex();
    const auto target = virelda::ExportTargetFor(tbsStats->currentIndex(), objectTab, poolTab);
    // The lookup can fail altogether or name a target without a grid; both give the empty InView
    // that callers test for.
    if (!target || !target->grid) return {};
    // The target names its grid as a pointer to member, which is applied here to this window's own
    // grids.
    return {&(grids.*(target->grid)), target->title};
}

// The object name lists take their own width for both columns; a hidden tab
// has not been laid out yet, so the width comes from the visible one.
int FrmStatAnalysis::Impl::listedGridWidthTwips() const {
    const GridView* view = included->grid();
    // A visible view is measured directly. Otherwise the current page's width is used, less 16
    // pixels and both frame edges: 771 pixels with a frame of 1 leave 771 - 16 - 2 = 753.
    int pixels = view->isVisible()
                     ? view->viewport()->width()
                     : tbsStats->currentWidget()->width() - 2 * 8 - 2 * view->frameWidth();
    // At least one pixel, so a page without a usable width never yields a zero or negative column
    // width.
    return std::max(pixels, 1) * DesignLayout::TwipsPerPixel;
}

FrmStatAnalysis::FrmStatAnalysis(virelda::ProgramState& program, DialogService& dialogs,
                                 QWidget* parent)
    : QMainWindow(parent), m_impl(new Impl(program, dialogs)) {
    // The lambdas below capture d by reference. That holds after the constructor returns because d
    // names the heap object, not a local one.
    Impl& d = *m_impl;
    setObjectName(QStringLiteral("frmStatAnalysis"));
    setWindowTitle(QStringLiteral("Virelda for DB2"));
    // The design's font (Arial 8.25, or the system's metric twin): eight tab
    // captions in one row, the panel values within their frames.
    setFont(DesignFont(8.25));

    // This order decides the meaning of each index in models, so it must match the indices used
    // for the pages below and in drillDown().
    virelda::TextGrid* grids[10] = {&d.grids.grdBPPInfo,
                                    &d.grids.grdGroupPoolInfo,
                                    &d.grids.grdDirSimsInfo,
                                    &d.grids.grdGBPObject,
                                    &d.grids.grdGBPObjectPartition,
                                    &d.grids.grdVPObject,
                                    &d.grids.grdVPObjectPartition,
                                    &d.grids.grdCachedObjectsInfo,
                                    &d.grids.grdIncludeObjectsInfo,
                                    &d.grids.grdExcludeObjectsInfo};
    for (std::size_t i = 0; i < d.models.size(); ++i)
        d.models[i] = new TextGridModel(*grids[i], this);

    auto* central = new QWidget(this);
    // The client area below the caption, above the status bar.
    auto* layout = new DesignLayout(QSize(11580, 7875), central);

    d.tbsStats = new QTabWidget(central);
    d.tbsStats->setObjectName(QStringLiteral("tbsStats"));
    // The pages start without a parent; addTab() gives them to the tab widget, which goes with the
    // central widget.
    d.reportInfo = new ReportInfoTab(d.models[0]);
    d.poolSim = new GridTab(QStringLiteral("grdGroupPoolInfo"), d.models[1]);
    d.simSizes = new GridTab(QStringLiteral("grdDirSimsInfo"), d.models[2]);
    d.objects = new ObjectAnalysisTab(d.models[3], d.models[4], d.models[5], d.models[6]);
    d.changed = new GridTab(QStringLiteral("grdCachedObjectsInfo"), d.models[7]);
    d.included = new GridTab(QStringLiteral("grdIncludeObjectsInfo"), d.models[8]);
    d.excluded = new GridTab(QStringLiteral("grdExcludeObjectsInfo"), d.models[9]);
    // The graphs page gets the activation's box series, as plot() runs inside an activation and
    // its boxes belong there.
    d.simGraphs = new SimGraphsTab(program.data, d.activation, program.decimalMark);
    // The position here becomes the tab index that the virelda::Tab constants are compared with.
    QWidget* pages[8] = {d.reportInfo, d.poolSim,  d.simSizes, d.objects,
                         d.changed,    d.included, d.excluded, d.simGraphs};
    for (int i = 0; i < 8; ++i)
        d.tbsStats->addTab(pages[i],
                           QString::fromLatin1(kTabCaptions[static_cast<std::size_t>(i)]));

    d.cmdCopyGridData =
        makeButton(QStringLiteral("cmdCopyGridData"), QStringLiteral("&Create File"), central);
    auto* cmdPrint = makeButton(QStringLiteral("cmdPrint"), QStringLiteral("&Print"), central);
    auto* cmdBack = makeButton(QStringLiteral("cmdBack"), QStringLiteral("< &Back"), central);
    auto* cmdFinish = makeButton(QStringLiteral("cmdFinish"), QStringLiteral("&Finish"), central);
    // A larger window goes to the tabs; the buttons keep their size and
    // stay with the corners they sit in.
    using Give = DesignLayout::Give;
    layout->addWidget(d.tbsStats, QRect(0, 30, 11565, 7185), Give::Grow, Give::Grow);
    layout->addWidget(d.cmdCopyGridData, QRect(90, 7380, 1110, 375), Give::Stay, Give::Follow);
    layout->addWidget(cmdPrint, QRect(7950, 7380, 1110, 375), Give::Follow, Give::Follow);
    layout->addWidget(cmdBack, QRect(9135, 7380, 1110, 375), Give::Follow, Give::Follow);
    layout->addWidget(cmdFinish, QRect(10350, 7380, 1110, 375), Give::Follow, Give::Follow);
    // Left of "&Print", at its spacing; the shell enables it once a file is read.
    auto* cmdCompare =
        makeButton(QStringLiteral("cmdCompare"), QStringLiteral("Co&mpare..."), central);
    cmdCompare->setToolTip(QStringLiteral("Compare this file with another one (Ctrl+M)"));
    cmdCompare->setEnabled(false);
    // The buttons step by 1185, a width of 1110 and a gap of 75: 6765 + 1185 = 7950, where
    // "&Print" begins.
    layout->addWidget(cmdCompare, QRect(6765, 7380, 1110, 375), Give::Follow, Give::Follow);
    connect(cmdCompare, &QPushButton::clicked, this, &FrmStatAnalysis::compareRequested);
    // The shortcut goes through click(), which does nothing on a disabled button, so Ctrl+M obeys
    // setCompareAvailable() without a test of its own.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated,
            cmdCompare, &QPushButton::click);
    setCentralWidget(central);

    auto* sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setFixedHeight(420 / DesignLayout::TwipsPerPixel);
    sbStatus->setSizeGripEnabled(true);
    auto* clock = new ClockLabel(sbStatus);
    d.dateLabel = new QLabel(sbStatus);
    d.dateLabel->setObjectName(QStringLiteral("sbDate"));
    d.dateLabel->setAlignment(Qt::AlignCenter);
    clock->setMinimumWidth(80);
    d.dateLabel->setMinimumWidth(90);
    // The file on screen, by name; the whole path in its tip.
    d.fileLabel = new ElidedLabel(Qt::ElideMiddle, sbStatus);
    d.fileLabel->setObjectName(QStringLiteral("sbFile"));
    sbStatus->addWidget(d.fileLabel, 1);
    sbStatus->addPermanentWidget(clock);
    sbStatus->addPermanentWidget(d.dateLabel);
    setStatusBar(sbStatus);
    // Without this policy the status bar would not emit the request signal connected next.
    sbStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sbStatus, &QStatusBar::customContextMenuRequested, this, [&d, sbStatus](QPoint at) {
        if (d.utilities) d.utilities->popup(sbStatus->mapToGlobal(at));
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [&d] {
        if (d.about) d.about();
    });
    // The label pointer is captured by value, since the timer calls this long after the
    // constructor's locals are gone.
    auto updateDate = [label = d.dateLabel] {
        label->setText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    };
    updateDate();
    auto* dateTimer = new QTimer(this);
    connect(dateTimer, &QTimer::timeout, this, updateDate);
    // Checked once a minute, so the date follows within about a minute of midnight while the
    // window stays open.
    dateTimer->start(60 * 1000);

    // Release handling: every grid but the partition grids highlights the
    // current row; all but the pool simulation grid sort on a header release.
    using Release = GridView::Release;
    // The context stores the addresses of the texts, the sort order and the decimal mark. Pass
    // only members of d.headers, never a temporary.
    auto sortBy = [&d](std::int16_t lastColumn, const virelda::HeaderTexts& texts) {
        return GridSortContext{lastColumn, &texts, &d.sortOrder, &d.program.decimalMark};
    };
    d.reportInfo->grid()->setReleaseHandling(Release::Sort, sortBy(5, d.headers.ReportInfoHeaders));
    d.poolSim->grid()->setReleaseHandling(Release::HighlightOnly,
                                          sortBy(8, d.headers.PoolSimHeaders));
    d.simSizes->grid()->setReleaseHandling(Release::Sort, sortBy(2, d.headers.SimSizeHeaders));
    for (int pool = 0; pool < 2; ++pool) {
        d.objects->objects(pool)->setReleaseHandling(Release::Sort,
                                                     sortBy(9, d.headers.ObjectHeaders));
        d.objects->partitions(pool)->setReleaseHandling(Release::None);
        // A release in an object grid also reloads the partitions of that pool; pool is copied so
        // each connection keeps its own number.
        connect(d.objects->objects(pool), &GridView::released, this,
                [this, pool] { drillDown(pool); });
    }
    d.changed->grid()->setReleaseHandling(Release::Sort, sortBy(3, d.headers.ChangedObjectHeaders));
    for (GridTab* listed : {d.included, d.excluded}) {
        listed->grid()->setReleaseHandling(Release::Sort, sortBy(1, d.headers.ListedObjectHeaders));
        listed->grid()->setColumnsFillWidth(true);
    }

    connect(d.tbsStats, &QTabWidget::currentChanged, this, [&d](int index) {
        // Shown first on each change, then hidden for the graphs tab alone, so leaving that tab
        // brings the button back.
        d.cmdCopyGridData->setVisible(true);
        if (index == virelda::TabSimGraphs) d.cmdCopyGridData->setVisible(false);
    });
    connect(d.cmdCopyGridData, &QPushButton::clicked, this, &FrmStatAnalysis::exportCurrentGrid);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmStatAnalysis::printInView);
    connect(cmdBack, &QPushButton::clicked, this, &FrmStatAnalysis::backRequested);
    connect(cmdFinish, &QPushButton::clicked, this, &FrmStatAnalysis::finishRequested);
    new FileDropTarget(this, nullptr, [this](const QString& path) { emit fileDropped(path); });
    PressFocusedButtonOnEnter(this);

    // The height is the 7875 of the client area plus the 420 of the status bar, 8295 in all.
    resize(DesignLayout::pixels(QSize(11580, 8295)));
}

FrmStatAnalysis::~FrmStatAnalysis() {
    // The views and their models refer to the grids held by m_impl.
    delete takeCentralWidget();
    // The models are children of the window, which would delete them only after this body, when
    // the grids are gone. Deleting them here also takes them off the child list, so they are not
    // deleted twice.
    for (TextGridModel* model : m_impl->models) delete model;
    delete m_impl;
}

void FrmStatAnalysis::setAboutAction(std::function<void()> about) {
    m_impl->about = std::move(about);
}

// Stores the menu without taking ownership; passing null switches the status bar's context menu
// off.
void FrmStatAnalysis::setUtilitiesMenu(QMenu* menu) {
    m_impl->utilities = menu;
}

void FrmStatAnalysis::setCompareAvailable(bool available) {
    if (auto* button = findChild<QPushButton*>(QStringLiteral("cmdCompare")))
        button->setEnabled(available);
}

// Shows the current program data from scratch. Each part is a step of its own, so a failure in one
// leaves the others to run, and the order matters: texts and grids first, then the tab choice,
// then message boxes and graphs.
void FrmStatAnalysis::activate() {
    Impl& d = *m_impl;
    const virelda::StatisticsDataSet& data = d.program.data;
    const char mark = d.program.decimalMark;
    d.activation.begin();

    step([&] {
        const QString path = QFile::decodeName(d.program.loader.StatFilePath.c_str());
        d.fileLabel->setText(QFileInfo(path).fileName());
        d.fileLabel->setToolTip(path);
    });

    step([&] {
        for (int i = 0; i < d.tbsStats->count(); ++i) {
            d.tbsStats->setTabVisible(i, true);
            d.tbsStats->setTabEnabled(i, true);
        }
    });
    // Declared outside the steps because three of them use it. If making the values throws, the
    // next two work with a default panel instead of the previous file's values.
    virelda::PanelValues panel;
    step([&] { panel = virelda::makePanelValues(data.bppInfo, mark); });
    step([&] { d.reportInfo->setPanel(panel); });
    step([&] { setWindowTitle(latin1(panel.caption)); });
    // The partition tabs stay unavailable until a release in an object grid has filled them
    // through drillDown().
    step([&] {
        d.objects->setPartitionsAvailable(0, false);
        d.objects->setPartitionsAvailable(1, false);
    });
    step([&] {
        // Measured before the refill begins, as the fill needs the width for the name lists.
        const int listedWidth = d.listedGridWidthTwips();
        // One reset around all fills: every view starts over from the new rows.
        for (TextGridModel* model : d.models) model->beginRefill();
        // The inner catch makes sure endRefill() is reached. If the exception went on to step(),
        // the models would be left in the middle of a reset.
        try {
            virelda::FillAllGrids(d.grids, data, d.headers, listedWidth, mark);
        } catch (...) {
        }
        for (TextGridModel* model : d.models) model->endRefill();
    });
    step([&] {
        // Done after the fill, so each activation begins on the report page whatever tab was open
        // before.
        d.tbsStats->setCurrentIndex(virelda::TabReportInfo);
        d.tbsStats->setTabEnabled(0, true);
        d.tbsStats->setTabEnabled(1, true);
    });
    step([&] {
        // The count is set while the pool simulation grid is filled, so this can only be asked
        // afterwards; zero raises no box.
        if (const std::int64_t left = d.grids.grdGroupPoolInfo.rowsNotShown; left > 0)
            d.dialogs.message(this, QMessageBox::Warning, utf8(virelda::RowsNotShownTitle),
                              utf8(virelda::RowsNotShownText(left)));
    });
    // The graphs come last so that a message box of theirs finds the window
    // complete.
    step([&] { d.simGraphs->plot(); });
    // A separate step, so the series begun at the top is ended even when plotting throws.
    step([&] { d.activation.end(this); });
}

// Refills one pool's partition grid from its object grid; pool 0 uses the first pair of grids and
// any other value the second.
void FrmStatAnalysis::drillDown(int pool) {
    Impl& d = *m_impl;
    const virelda::TextGrid& objectGrid = pool == 0 ? d.grids.grdGBPObject : d.grids.grdVPObject;
    TextGridModel* partitions = d.models[pool == 0 ? 4 : 6];
    // Set by the fill while refill() runs. It is read only afterwards, so the tab is switched once
    // the rows are in place.
    bool available = false;
    partitions->refill([&](virelda::TextGrid& grid) {
        available = virelda::DrillDownPartitions(objectGrid, grid, d.program.data,
                                                 pool == 0 ? "G" : "L", d.program.decimalMark);
    });
    d.objects->setPartitionsAvailable(pool, available);
}

void FrmStatAnalysis::exportCurrentGrid() {
    Impl& d = *m_impl;
    const Impl::InView target = d.gridInView();
    // Nothing to export on this tab, so no dialog opens.
    if (!target.grid) return;

    const QString chosen = d.dialogs.saveFileName(
        this, {QStringLiteral("All Files (*.*)"), QStringLiteral("Text Files (*.txt)")},
        QStringLiteral("Text Files (*.txt)"), d.lastExportName);
    // A cancelled dialog gives an empty name, which must not wipe out the remembered one.
    if (!chosen.isEmpty()) d.lastExportName = chosen;
    const QString path = trimExportPath(chosen);
    // Covers a cancelled dialog as well as a name of which trimming leaves nothing.
    if (path.isEmpty()) return;

    // The titles are plain ASCII, so UTF-8 carries any path through unchanged.
    const QByteArray pathBytes = path.toUtf8();
    // Only a view into pathBytes, which must therefore stay alive and unchanged until the last
    // message is built.
    const std::string_view pathView(pathBytes.constData(),
                                    static_cast<std::size_t>(pathBytes.size()));
    if (exportTargetExists(path)) {
        const auto answer =
            d.dialogs.message(this, QMessageBox::Question, utf8(virelda::OverwriteQuestionTitle),
                              utf8(virelda::OverwriteQuestionText(pathView)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default, and any answer but Yes ends the export before the file is touched.
        if (answer != QMessageBox::Yes) return;
    }

    // A returned text is the reason for the failure and becomes the message; an empty result means
    // the file was written.
    if (const auto failure = writeGridFile(*target.grid, path)) {
        d.dialogs.message(this, QMessageBox::Information,
                          utf8(virelda::ExportFailureTitle(target.title, pathView)), *failure);
        return;
    }
    d.dialogs.message(this, QMessageBox::Information, utf8(virelda::ExportSavedTitle),
                      utf8(virelda::ExportSavedText(target.title, pathView)));
}

void FrmStatAnalysis::printInView() {
    Impl& d = *m_impl;
    const int tab = d.tbsStats->currentIndex();
    // This tab shows a chart, not a grid, so it is printed on a path of its own.
    if (tab == virelda::TabSimGraphs) {
        printChartWithPreview(this, d.simGraphs->chartInView(),
                              d.printHeading(QString::fromLatin1(kTabCaptions[tab])));
        return;
    }
    const Impl::InView target = d.gridInView();
    if (!target.grid) return;
    // The caption of the innermost tab that shows the grid.
    QString caption = d.tbsStats->tabText(tab);
    if (tab == virelda::TabObjectAnalysis) {
        const QTabWidget* pools = d.objects->tbsObject();
        // The same index rule as in gridInView(), so that the caption and the printed grid belong
        // to the same pool.
        const QTabWidget* inner = d.objects->poolTabs(pools->currentIndex() == 1 ? 1 : 0);
        caption = inner->tabText(inner->currentIndex());
    }
    PrintHeading heading = d.printHeading(caption);
    // Only this page has panel values beside its grid, and they are printed along with it.
    if (tab == virelda::TabReportInfo) heading.values = d.reportInfo->printedValues();
    printGridWithPreview(this, *target.grid, heading);
}

void FrmStatAnalysis::showEvent(QShowEvent* event) {
    if (!m_impl->centred) {
        m_impl->centred = true;
        // Falls back to the primary screen when the window has none; with no screen at all the
        // position is left alone. The available area leaves out task bars and the like.
        if (const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen())
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                            where->availableGeometry()));
    }
    QMainWindow::showEvent(event);
}

// Closing is never refused. The signal follows each close event, so a close() from code reports
// closedByUser as well.
void FrmStatAnalysis::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closedByUser();
}
