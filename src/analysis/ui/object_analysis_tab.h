// The "Object Analysis" tab: the GBP and VP object grids, each beside its
// partitions grid on a nested tab that a drill-down enables.
#pragma once

#include <QWidget>

class GridView;
class QTabWidget;
class TextGridModel;

class ObjectAnalysisTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ObjectAnalysisTab)

  public:
    // Pool 0 is the group buffer pool ("GBP Data"), 1 the members' virtual
    // pools ("VP Data").
    ObjectAnalysisTab(TextGridModel* gbpObjects, TextGridModel* gbpPartitions,
                      TextGridModel* vpObjects, TextGridModel* vpPartitions,
                      QWidget* parent = nullptr);

    QTabWidget* tbsObject() const { return m_tbsObject; }
    QTabWidget* poolTabs(int pool) const { return m_poolTabs[pool]; }
    GridView* objects(int pool) const { return m_objects[pool]; }
    GridView* partitions(int pool) const { return m_partitions[pool]; }

    // Enables or disables the partitions tab of `pool`.
    void setPartitionsAvailable(int pool, bool available);

  private:
    QTabWidget* m_tbsObject;
    QTabWidget* m_poolTabs[2];
    GridView* m_objects[2];
    GridView* m_partitions[2];
};
