/*
 * A frameless splash label showing the product's name; it deletes itself when closed, either by a
 * single-shot timer after the given milliseconds or by any mouse press.
 */
#include "splash.h"

#include <QTimer>

namespace vorn::vorn32 {

Splash::Splash(QWidget* parent, int milliseconds) : QLabel(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("splash");
    setAttribute(Qt::WA_DeleteOnClose);
    setAlignment(Qt::AlignCenter);
    setText("<h1>VORN2</h1><p>Version 2 For Windows NT and 95</p>");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    resize(360, 180);
    QTimer::singleShot(milliseconds, this, &QWidget::close);
}

void Splash::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace vorn::vorn32
