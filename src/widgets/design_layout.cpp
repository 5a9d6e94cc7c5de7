#include "widgets/design_layout.h"

#include <QWidgetItem>

QFont DesignFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

DesignLayout::DesignLayout(QSize designTwips, QWidget* parent)
    : QLayout(parent), m_design(designTwips) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

DesignLayout::~DesignLayout() {
    for (const Entry& e : std::as_const(m_entries)) delete e.item;
}

void DesignLayout::addWidget(QWidget* widget, const QRect& twips, bool sizedToContent) {
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), twips, sizedToContent});
    invalidate();
}

void DesignLayout::addItem(QLayoutItem* item) {
    m_entries.append({item, QRect(), false});
}

QLayoutItem* DesignLayout::itemAt(int index) const {
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* DesignLayout::takeAt(int index) {
    if (index < 0 || index >= m_entries.size()) return nullptr;
    return m_entries.takeAt(index).item;
}

int DesignLayout::count() const {
    return static_cast<int>(m_entries.size());
}

QSize DesignLayout::sizeHint() const {
    return pixels(m_design);
}

// Half the design size still leaves every control usable.
QSize DesignLayout::minimumSize() const {
    return pixels(m_design) / 2;
}

void DesignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (m_design.isEmpty()) return;
    const double sx = double(rect.width()) * TwipsPerPixel / m_design.width();
    const double sy = double(rect.height()) * TwipsPerPixel / m_design.height();
    for (const Entry& e : std::as_const(m_entries)) {
        const QRect& t = e.twips;
        const int left = rect.left() + qRound(t.left() * sx / TwipsPerPixel);
        const int top = rect.top() + qRound(t.top() * sy / TwipsPerPixel);
        QSize size(qRound(t.width() * sx / TwipsPerPixel), qRound(t.height() * sy / TwipsPerPixel));
        if (e.sizedToContent) size = e.item->sizeHint();
        e.item->setGeometry(QRect(QPoint(left, top), size));
    }
}
