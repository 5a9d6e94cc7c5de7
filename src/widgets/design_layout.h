// Places each widget at its design rectangle (in twips, 15 to a pixel) and
// scales every rectangle with the parent, so a window keeps its arrangement
// and proportions at any size.
#pragma once

#include <QFont>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// The designs' typeface, Arial (or the system's sans-serif twin), at `points`.
QFont DesignFont(double points, bool bold = false);

class DesignLayout final : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignLayout)

  public:
    static constexpr int TwipsPerPixel = 15;

    // `designTwips` is the size of the area the rectangles are given in.
    explicit DesignLayout(QSize designTwips, QWidget* parent = nullptr);
    ~DesignLayout() override;

    // `twips` is left, top, width, height. With `sizedToContent` the widget
    // keeps its own size hint and only its place is taken from the design.
    void addWidget(QWidget* widget, const QRect& twips, bool sizedToContent = false);

    static QSize pixels(QSize twips) {
        return {twips.width() / TwipsPerPixel, twips.height() / TwipsPerPixel};
    }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Entry {
        QLayoutItem* item;
        QRect twips;
        bool sizedToContent;
    };
    QSize m_design;
    QList<Entry> m_entries;
};
