#include "analysis/ui/object_analysis_tab.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/ui/grid_tab.h"
#include "analysis/ui/grid_view.h"

namespace {

QWidget* wrapped(QWidget* content, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return page;
}

}  // namespace

ObjectAnalysisTab::ObjectAnalysisTab(TextGridModel* gbpObjects, TextGridModel* gbpPartitions,
                                     TextGridModel* vpObjects, TextGridModel* vpPartitions,
                                     QWidget* parent)
    : QWidget(parent), m_tbsObject(new QTabWidget(this)) {
    m_tbsObject->setObjectName(QStringLiteral("tbsObject"));

    struct Pool {
        const char* dataCaption;
        const char* tabsName;
        const char* objectsCaption;
        const char* partitionsCaption;
        const char* objectsGrid;
        const char* partitionsGrid;
        TextGridModel* objects;
        TextGridModel* partitions;
    };
    const Pool pools[2] = {
        {"GBP Data", "tbsGBPObject", "GBP Objects", "GBP Object Partitions", "grdGBPObject",
         "grdGBPObjectPartition", gbpObjects, gbpPartitions},
        {"VP Data", "tbVPObject", "VP Objects", "VP Object Partitions", "grdVPObject",
         "grdVPObjectPartition", vpObjects, vpPartitions},
    };
    for (int p = 0; p < 2; ++p) {
        const Pool& pool = pools[p];
        auto* tabs = new QTabWidget;
        tabs->setObjectName(QString::fromLatin1(pool.tabsName));
        auto* objectsTab = new GridTab(QString::fromLatin1(pool.objectsGrid), pool.objects);
        auto* partitionsTab =
            new GridTab(QString::fromLatin1(pool.partitionsGrid), pool.partitions);
        tabs->addTab(objectsTab, QString::fromLatin1(pool.objectsCaption));
        tabs->addTab(partitionsTab, QString::fromLatin1(pool.partitionsCaption));
        m_poolTabs[p] = tabs;
        m_objects[p] = objectsTab->grid();
        m_partitions[p] = partitionsTab->grid();
        m_tbsObject->addTab(wrapped(tabs, m_tbsObject), QString::fromLatin1(pool.dataCaption));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tbsObject);
}

void ObjectAnalysisTab::setPartitionsAvailable(int pool, bool available) {
    m_poolTabs[pool]->setTabEnabled(1, available);
}
