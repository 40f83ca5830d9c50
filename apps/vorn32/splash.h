// The splash window: the product's name, closed by its timer or a click.
#pragma once

#include <QLabel>

namespace vorn::vorn32 {

class Splash : public QLabel {
    Q_OBJECT

public:
    explicit Splash(QWidget* parent, int milliseconds = 2500);

protected:
    void mousePressEvent(QMouseEvent*) override;
};

}  // namespace vorn::vorn32
