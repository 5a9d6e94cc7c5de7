#include "analysis/ui/report_info_tab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "analysis/analysis.h"
#include "analysis/ui/grid_view.h"

namespace {

constexpr std::array<const char*, 12> kCaptions = {
    "Date",         "Time",     "Elapsed Time",    "No Of Members",
    "Records Lost", "System",   "DB2 Version",     "DS Group",
    "Buffer Pool",  "BP Cache", "Total No Of DB2", "Total No Of Lost Records"};

QLabel* makeCaption(int k, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(kCaptions[static_cast<std::size_t>(k)]), parent);
    label->setObjectName(QStringLiteral("lblInfo_%1").arg(k));
    return label;
}

// Values 0 to 9: white, a single border, centred.
QLabel* makeBoxedValue(int k, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblData_%1").arg(k));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setFixedSize(64, 21);
    return label;
}

QGroupBox* makeFrame(const QString& name, const QString& title, int first, int last,
                     std::array<QLabel*, 12>& values, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setVerticalSpacing(10);
    QFont plain = frame->font();
    plain.setBold(false);
    for (int k = first; k <= last; ++k) {
        QLabel* caption = makeCaption(k, frame);
        QLabel* value = makeBoxedValue(k, frame);
        caption->setFont(plain);
        value->setFont(plain);
        layout->addWidget(caption, k - first, 0);
        layout->addWidget(value, k - first, 1);
        values[static_cast<std::size_t>(k)] = value;
    }
    layout->setColumnStretch(0, 1);
    return frame;
}

}  // namespace

ReportInfoTab::ReportInfoTab(TextGridModel* gridModel, QWidget* parent) : QWidget(parent) {
    m_grid = new GridView(QStringLiteral("grdBPPInfo"), gridModel, this);

    auto* panel = new QVBoxLayout;
    panel->setSpacing(11);
    panel->addWidget(makeFrame(QStringLiteral("fraCollection"), QStringLiteral("Collection"), 0, 4,
                               m_values, this));
    panel->addWidget(makeFrame(QStringLiteral("fraSystemInfo"), QStringLiteral("System Info"), 5, 9,
                               m_values, this));
    panel->addStretch(1);

    // The totals' captions stand a little in from the grid's left edge, their
    // values in one column beside them.
    auto* totals = new QGridLayout;
    totals->setContentsMargins(28, 8, 0, 0);
    totals->setHorizontalSpacing(12);
    totals->setVerticalSpacing(8);
    for (int k = 10; k <= 11; ++k) {
        QLabel* caption = makeCaption(k, this);
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("lblData_%1").arg(k));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        value->setMinimumWidth(60);
        totals->addWidget(caption, k - 10, 0);
        totals->addWidget(value, k - 10, 1);
        m_values[static_cast<std::size_t>(k)] = value;
    }
    totals->setColumnMinimumWidth(0, 122);
    totals->setColumnStretch(2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addLayout(totals);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(12);
    layout->addLayout(panel, 0);
    layout->addLayout(right, 1);
}

void ReportInfoTab::setPanel(const virelda::PanelValues& values) {
    for (std::size_t k = 0; k < m_values.size(); ++k) {
        const std::string& text = values.lblData[k];
        m_values[k]->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
}
