// A QTableView over a TextGridModel with the analysis window's mouse-release
// rules: a release on a header section sorts by it (shared direction), every
// release highlights the current row across all columns.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <cstdint>
#include <string>
#include <vector>

namespace virelda {
struct GridSortOrder;
}
class TextGridModel;

// The horizontal header: reports a release on a section with any button,
// but not the end of a column resize.
class GridHeader final : public QHeaderView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridHeader)

  public:
    explicit GridHeader(QWidget* parent = nullptr);

  signals:
    void sectionReleased(int logicalIndex);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool onHandle(int x) const;
    bool m_pressOnHandle = false;
    int m_pressLength = 0;
};

// What a header sort needs; all of it outlives the view.
struct GridSortContext {
    std::int16_t lastColumn = 0;
    const std::vector<std::string>* headerTexts = nullptr;
    virelda::GridSortOrder* order = nullptr;
    const char* decimalMark = nullptr;
};

class GridView final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridView)

  public:
    enum class Release : std::uint8_t {
        None,           // default view behaviour, no sort, no highlight
        HighlightOnly,  // a header release counts as a release below the header
        Sort,
    };

    GridView(const QString& name, TextGridModel* model, QWidget* parent = nullptr);

    TextGridModel* gridModel() const { return m_model; }

    void setReleaseHandling(Release handling, const GridSortContext& context = {});
    // Both columns as wide as the view itself (the object name lists).
    void setColumnsFillWidth(bool fill);

  signals:
    // After the sort and the highlight of a handled release.
    void released();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void handleRelease(bool onHeader, int section);
    void highlightCurrentRow();
    void applyColumnWidths();
    void applyRowHeight();

    TextGridModel* m_model;
    Release m_release = Release::None;
    GridSortContext m_sort;
    bool m_fillWidth = false;
};
