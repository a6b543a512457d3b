// qt_empty_window.cpp: the reference of the start-up benchmark: an empty Qt 6 window the size of
// brenvale's window, built the same way, reporting its first painted frame through the same hook
// (BRENVALE_FIRST_FRAME) and quitting then. With --menu-bar it carries a menu bar with
// brenvale's five titles, to show what text and a menu bar cost by themselves.
#include <cstring>
#include <string>
#include <utility>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/core/firstframe.h"

namespace {

class EmptyClient final : public QWidget {
public:
    explicit EmptyClient(std::string file) : file_(std::move(file)) {}
    QSize sizeHint() const override { return QSize(460, 230); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (file_.empty()) return;
        QTimer::singleShot(0, [file = std::exchange(file_, std::string())] {
            core::reportFirstFrame(file);
            QCoreApplication::quit();
        });
    }

private:
    std::string file_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (argc > 1 && std::strcmp(argv[1], "--menu-bar") == 0) {
        auto* bar = new QMenuBar(&window);
        for (const char* title : {"&File", "&Edit", "&View", "&Options", "&Help"})
            bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("item"));
        layout->setMenuBar(bar);
    }
    layout->addWidget(new EmptyClient(core::firstFrameFile()));
    window.resize(window.sizeHint());
    window.show();
    return QApplication::exec();
}
