#include "shell/ui/ui_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace ui {
namespace {

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
public:
    PostedMessage(int message, intptr_t wParam, intptr_t lParam)
        : QEvent(kPostedMessage), message_(message), wParam_(wParam), lParam_(lParam) {}
    int message_;
    intptr_t wParam_;
    intptr_t lParam_;
};

// Shadow of the frame: 3 pixels wide, at most 100 of 255 dark at the frame's edge.
constexpr int kShadowDarkness = 100;

int IntAttribute(const QWidget* widget, const char* name, int fallback) {
    const QVariant value = widget->property(name);
    bool ok = false;
    const int number = value.toInt(&ok);
    return value.isValid() && ok ? number : fallback;
}

}  // namespace

Window::Window(const std::string& className) {
    setObjectName(QString::fromStdString(className));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    outer->setSpacing(0);
    frame_ = new QWidget(this);
    frame_->setObjectName("windowframe");
    frame_->setAttribute(Qt::WA_StyledBackground);
    auto* inner = new QVBoxLayout(frame_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    outer->addWidget(frame_);
}

Window::~Window() {
    if (modalLoop_) modalLoop_->exit();
}

bool Window::Create(const std::string& layoutName, const ControlFactory* factory) {
    QWidget* content = LoadLayout(layoutName, frame_, factory);
    if (!content) return false;
    content_ = content;
    frame_->layout()->addWidget(content_);
    controls_.SetRoot(this);
    captionHeight_ = IntAttribute(content_, "caption", 32);
    sizeBox_ = IntAttribute(content_, "sizebox", 0);
    roundCorner_ = IntAttribute(content_, "roundcorner", 6);
    const QSize size = content_->size().expandedTo(content_->minimumSize());
    setMinimumSize(content_->minimumSize() + QSize(2 * kShadowMargin, 2 * kShadowMargin));
    layoutSize_ = size + QSize(2 * kShadowMargin, 2 * kShadowMargin);
    resize(layoutSize_);
    if (sizeBox_ <= 0) setFixedSize(layoutSize_);
    ConnectControls(content_, this);
    UpdateFrameForState();
    return true;
}

void Window::Post(int message, intptr_t wParam, intptr_t lParam) {
    QCoreApplication::postEvent(this, new PostedMessage(message, wParam, lParam));
}

void Window::SetTimer(int id, int milliseconds) {
    KillTimer(id);
    const int qtId = startTimer(milliseconds);
    if (qtId != 0) timers_[id] = qtId;
}

void Window::KillTimer(int id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    killTimer(found->second);
    timers_.erase(found);
}

int Window::DoModal(QWidget* owner) {
    if (!content_) return 2;
    if (modalLoop_) return modalResult_;
    modalResult_ = 2;
    setWindowModality(Qt::ApplicationModal);
    FitFixedSize();
    CenterOn(owner);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    hide();
    return modalResult_;
}

void Window::FitFixedSize() {
    if (sizeBox_ > 0 || !content_ || !layout()) return;
    const int width = layoutSize_.width();
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
    setFixedSize(width, std::max(layoutSize_.height(), needed));
}

void Window::EndModal(int result) {
    modalResult_ = result;
    if (modalLoop_)
        modalLoop_->exit();
    else
        hide();
}

void Window::CloseNow() {
    allowClose_ = true;
    if (modalLoop_) modalLoop_->exit();
    close();
}

void Window::CenterOn(QWidget* owner) {
    QRect area;
    if (owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) move(area.center() - rect().center());
}

void Window::SetTopmost(bool topmost) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible) show();
}

void Window::BringToFront() {
    if (isMinimized() || isHidden()) showNormal();
    SetTopmost(true);
    SetTopmost(false);
    show();
    raise();
    activateWindow();
}

void Window::OnCloseRequest() { EndModal(2); }

bool Window::event(QEvent* event) {
    if (event->type() == kPostedMessage) {
        const auto* posted = static_cast<PostedMessage*>(event);
        HandleMessage(posted->message_, posted->wParam_, posted->lParam_);
        return true;
    }
    return QWidget::event(event);
}

void Window::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qtId] : timers_) {
        if (qtId == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QWidget::timerEvent(event);
}

void Window::closeEvent(QCloseEvent* event) {
    if (allowClose_) {
        event->accept();
        return;
    }
    event->ignore();
    OnCloseRequest();
}

Qt::Edges Window::EdgesAt(const QPoint& position) const {
    Qt::Edges edges;
    if (sizeBox_ <= 0 || isMaximized()) return edges;
    const int reach = kShadowMargin + sizeBox_;
    if (position.x() < reach) edges |= Qt::LeftEdge;
    if (position.x() >= width() - reach) edges |= Qt::RightEdge;
    if (position.y() < reach) edges |= Qt::TopEdge;
    if (position.y() >= height() - reach) edges |= Qt::BottomEdge;
    return edges;
}

bool Window::InCaption(const QPoint& position) const {
    const int top = isMaximized() ? 0 : kShadowMargin;
    return position.y() >= top && position.y() < top + captionHeight_;
}

void Window::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint position = event->position().toPoint();
    const Qt::Edges edges = EdgesAt(position);
    if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) return;
    if (!edges && InCaption(position)) {
        if (windowHandle() && windowHandle()->startSystemMove()) return;
        // Platforms without a window manager move: follow the mouse ourselves.
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void Window::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && !isMaximized()) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) || (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void Window::mouseDoubleClickEvent(QMouseEvent* event) {
    if (sizeBox_ > 0 && event->button() == Qt::LeftButton && InCaption(event->position().toPoint())) {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    }
}

void Window::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) UpdateFrameForState();
    QWidget::changeEvent(event);
}

void Window::UpdateFrameForState() {
    const bool maximized = isMaximized();
    const int margin = maximized ? 0 : kShadowMargin;
    layout()->setContentsMargins(margin, margin, margin, margin);
    // The caption buttons follow the zoom state, whoever changed it.
    for (const char* name : {"btn_max", "maxbtn"}) controls_.SetVisible(name, !maximized);
    for (const char* name : {"btn_restore", "restorebtn"}) controls_.SetVisible(name, maximized);
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized() || !frame_) return;
    if (isMaximized() || roundCorner_ <= 0) {
        frame_->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(frame_->rect()), roundCorner_, roundCorner_);
    frame_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Window::paintEvent(QPaintEvent*) {
    if (isMaximized()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings from the frame outwards, fading to nothing at the window's edge.
    for (int ring = 0; ring < kShadowMargin; ++ring) {
        const int alpha = kShadowDarkness * (kShadowMargin - ring) / (kShadowMargin + 1) / kShadowMargin;
        painter.setBrush(QColor(0, 0, 0, alpha));
        const QRectF box = QRectF(rect()).adjusted(kShadowMargin - ring - 1, kShadowMargin - ring - 1,
                                                   -(kShadowMargin - ring - 1), -(kShadowMargin - ring - 1));
        painter.drawRoundedRect(box, roundCorner_ + ring + 1, roundCorner_ + ring + 1);
    }
}

}  // namespace ui
