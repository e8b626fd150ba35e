// Two small controls the window needs beyond Qt's own.
#pragma once

#include <QLabel>
#include <QRadioButton>
#include <functional>

namespace nestwright {

// A static picture that reports a click.
class ClickablePicture : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// An option button that runs a hook before a click chooses it, so that a notice can come
// before the choice takes effect.
class ToolOption : public QRadioButton {
    Q_OBJECT
  public:
    using QRadioButton::QRadioButton;
    void set_before_choice(std::function<void()> hook) { m_before_choice = std::move(hook); }

  protected:
    void nextCheckState() override;
    // The button has no caption: a click anywhere on it chooses it, not only on the dot.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    std::function<void()> m_before_choice;
};

} // namespace nestwright

#include <QPushButton>

namespace nestwright {

// A push button whose caption wraps at blanks to the button's width, as the captions of
// the window's narrow buttons were laid out to do. text() stays the caption as given.
class WrappingButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button with a flat face in its palette's button colour and the raised edges of a
// classic button, sunk while pressed: the style would shade the colour into a gradient.
// A disabled button shows its caption in the palette's disabled text colour.
class SolidButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kEdge = 2; // the width of the raised or sunken edge
};

} // namespace nestwright
