// The level canvas: a picture box that keeps its own image. Everything the window paints
// goes into that image, and each paint event shows it, so nothing is lost when the window
// is covered; the program never clears it. Until the first level is painted the image is
// the plain background, so it is made on first use: the window that opens with no set
// loaded paints the background without filling and copying 648 KB for it.
#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

namespace nestwright {

class LevelCanvas : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBorder = 2; // the sunken frame around the drawing area

    explicit LevelCanvas(QWidget* parent);

    QImage& image();
    const QImage& image() const;
    // Shows what was painted into `area` of the image (drawing-area pixels).
    void show_area(const QRect& area);

    // Thin lines between the cells, drawn over the image on screen only: the image, and so
    // every picture and file made from it, never holds them.
    bool grid_shown() const { return m_grid_shown; }
    void set_grid_shown(bool shown);
    // The outline of a rectangle being dragged (drawing-area pixels), on screen only like the
    // grid; an empty rectangle shows none.
    void set_preview(const QRect& area);
    // The keyboard's cell cursor (drawing-area pixels), a dotted outline on screen only like
    // the grid; an empty rectangle shows none. It goes when the canvas loses the focus.
    void set_cursor(const QRect& area);
    bool cursor_shown() const { return !m_cursor.isEmpty(); }
    // The keys held at the last press.
    Qt::KeyboardModifiers press_modifiers() const { return m_press_modifiers; }

  signals:
    // Positions are pixels of the drawing area; they may lie outside it while a button is
    // held and the pointer has left the canvas.
    void pressed(Qt::MouseButton button, int x, int y);
    void moved(Qt::MouseButtons buttons, int x, int y);
    void released();
    // The pointer moved with no button held; `global` is its screen position.
    void hovered(int x, int y, QPoint global);
    // The wheel turned by whole notches over the canvas, positive away from the user.
    void wheel_turned(int notches);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void paint_border(QPainter& painter) const;
    void paint_grid_lines(QPainter& painter, const QRect& target) const;
    void paint_preview(QPainter& painter, const QRect& target) const;
    void paint_cursor(QPainter& painter, const QRect& target) const;

    mutable QImage m_image; // null until image() is first asked for
    QColor m_background;    // the plain background: the window's colour when it was made
    bool m_grid_shown = false;
    QRect m_preview;
    QRect m_cursor;
    Qt::KeyboardModifiers m_press_modifiers;
    int m_wheel_turned = 0; // eighths of a degree short of a whole notch
};

} // namespace nestwright
