#include <gtest/gtest.h>
#include <QApplication>

#include "cancel_child.h"

// Widget tests share one QApplication on the offscreen platform.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(virelda);
    const QString child = qEnvironmentVariable(kCancelChildVariable);
    if (!child.isEmpty()) return RunCancelChild(child);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
