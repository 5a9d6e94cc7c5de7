#include "widgets/file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

FileDropTarget::FileDropTarget(QWidget* window, std::function<bool()> busy,
                               std::function<void(const QString&)> open)
    : QObject(window), m_window(window), m_busy(std::move(busy)), m_open(std::move(open)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // A child that takes drags of its own (a chart view, a text box) gets
    // them first; a file is still the window's, anything else stays theirs.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->acceptDrops()) child->installEventFilter(this);
}

FileDropTarget::~FileDropTarget() = default;

QString FileDropTarget::singleLocalFile(const QMimeData* mime) {
    if (!mime) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) return {};
    return path;
}

QString FileDropTarget::takes(const QDropEvent& event) const {
    if (m_pending || (m_busy && m_busy())) return {};
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_window) return {};
    // A move would let the file manager delete the file after the drop.
    if (!(event.possibleActions() & Qt::CopyAction)) return {};
    return singleLocalFile(event.mimeData());
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    const bool own = watched == m_window;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (takes(*drag).isEmpty()) {
                if (!own) return false;
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = takes(*drop);
            if (path.isEmpty()) {
                if (!own) return false;
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            m_pending = true;
            QTimer::singleShot(0, this, [this, path] {
                m_pending = false;
                m_open(path);
            });
            return true;
        }
        default:
            return false;
    }
}
