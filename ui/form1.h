// The editor's main window. It owns the level set, the clipboard and the editor state, and
// handles each control's events in a handler of its own. The handlers live in several
// files by concern: start-up, closing, focus and dropped files in form1.cpp; the window's
// keys, their table and the About box's key list in form1_keys.cpp; the controls, their
// places and tooltips in form1_layout.cpp; the level view, the sprites, mouse and keyboard
// painting and the palette in form1_view.cpp; filling, deleting and moving levels in
// form1_tools.cpp; the object fields in form1_fields.cpp; the level set commands in
// form1_commands.cpp; undo and redo in form1_history.cpp; the level overview in
// form1_overview.cpp; and the file panel and Test Level in form1_files.cpp.
#pragma once

#include "core/level_edits.h"
#include "core/level_set.h"
#include "core/tiles.h"
#include "ui/edit_history.h"

#include <QKeyCombination>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace nestwright {

class ClickablePicture;
struct EarlyEnd;
class Host;
class LevelCanvas;
class LevelOverview;
class ToolOption;

// The title of a message box that has none of its own: the editor's boxes and the reader's
// notices get it here, and nowhere else.
inline const QString kApplicationTitle = QStringLiteral("Hatchrun Level Editor");
inline QString title_or_application(const QString& title) {
    return title.isEmpty() ? kApplicationTitle : title;
}

// The main window. The rule for every handler: a full refresh (draw_it) pauses after each
// column for the event loop, so that the window answers while it runs, and so any handler
// (a click, a key, a tick of Timer1, a drag, a box's answer) may run inside a refresh's
// pause, and none may assume that no refresh is running. A handler run there may change
// the set or the shown level, as a step of its own, and run its own refresh to its end
// there; the interrupted refresh then goes on, reading every cell from the set as it paints
// it. Refreshes nest only so deep (kRefreshNesting): one asked for deeper runs once the
// deepest running one is over. The window's own keys and undo and redo are commands: one
// that arrives while a change is being made waits until that change is over (run_command).
// The model is never left half changed across a pause, and nothing a refresh holds (a
// level, a cell) may be kept across one.
class Form1 : public QWidget, private HistoryTarget {
    Q_OBJECT
  public:
    explicit Form1(Host& host);
    ~Form1() override;

    // What the load step found.
    enum class LoadStep { shown, no_game_folder_file, unusable_game_folder };
    // Runs the load step; on `unusable_game_folder` it has told the user why, and
    // `folder_text_read()` holds the folder text for the first-run dialog.
    LoadStep load_step();
    const QString& folder_text_read() const { return m_folder_text_read; }

    // The shared procedures of the window.
    void draw_it();
    void paint_cell(int column, int row);
    void extra_blobs();
    void fix_man();
    void show_files();

    const LevelSet& level_set() const { return m_set; }
    EditHistory* history() const { return m_history.get(); }

    // The level overview window (form1_overview.cpp): opened by F2 or Ctrl+L, null until then.
    void open_level_overview();
    LevelOverview* level_overview() const { return m_overview; }
    // Loads the level file `file` (absolute, or relative to the game folder) as a file
    // dropped on the window is loaded: the file given on the command line.
    void load_dropped_file(const QString& file);
    // Shows level `number` as Previous and Next do; nothing before a set exists.
    void show_level(std::int16_t number);

    // Deleting and moving levels (form1_tools.cpp), each one step of the history.
    // Ctrl+Delete: asks, then deletes the shown level; the only level is kept.
    void delete_shown_level();
    // Alt+Up and Alt+Down: the shown level one place earlier (-1) or later (+1).
    void move_shown_level(int places);
    // Moves level `from` to place `to` and shows it there; a beep when it cannot move.
    void move_level_to(std::int16_t from, std::int16_t to);
    // The level overview's context menu (form1_files.cpp): the levels of a file the user
    // chooses inserted after level `after`, one step of the history; and the levels
    // `numbers` saved as a file of their own under a name the user chooses.
    void insert_levels_from_file(std::int16_t after);
    void save_levels_as(const std::vector<int>& numbers);

    // Where a key of the window works.
    enum class KeyReach {
        outside_typing, // the focus anywhere but in a text field or the file list
        rectangle,      // as outside_typing, while a Shift-rectangle is dragged, any keys held
        level,          // the level (Picture1) has the focus
        anywhere,       // wherever the focus is: a shortcut of the window
        file_list,      // the file list has the focus
        save_name,      // the save name field has the focus
    };
    // One key of the window: what it does, where, and its line in the About box.
    struct WindowKey {
        std::vector<QKeyCombination> keys; // each does the same
        KeyReach reach;
        // Taken as a command (run_command): one that comes while a change is running is done
        // after it. Otherwise the handler runs at once (it may queue its work itself).
        bool queued;
        void (*handler)(Form1& form);
        const char* about; // the About line this key begins; null: it shares the line above
        // For keys that work anywhere, the name of the window's action they are the shortcuts of.
        const char* action = nullptr;
    };
    // Every key of the window, in the order the About box lists them. The key handling, the
    // shortcuts and the About box are all made from it.
    static const std::vector<WindowKey>& window_keys();
    // The About box's list of the keys, with the mouse's habits after them.
    static QString about_keys_text();

    // The keyboard's cell cursor on the level, column 1 and row 1 at the start. It is drawn
    // on screen only, once a cursor key is pressed, until the level loses the focus.
    CellPos cursor_cell() const { return m_cursor; }

  signals:
    // The set, the shown level or the canvas changed: ends every refresh and every drag.
    void set_changed();

  public:
    // Editor state.
    std::int16_t current_level = 0;
    TileCode current_tool = tile::wall;
    bool set_loaded = false;
    std::uint8_t refreshing = 0;
    bool version_notice_shown = false;
    bool hidden_notice_shown = false;
    bool copy_notice_shown = false;
    bool paste_notice_shown = false;
    bool test_notice_shown = false;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // How many refreshes may run one inside the other: enough for the keys typed during a
    // refresh to be handled as they come, and few enough that a stream of input cannot
    // overflow the stack.
    static constexpr int kRefreshNesting = 16;
    // One full refresh; draw_it runs it, and the deepest one again as long as refreshes were
    // asked for in its pauses.
    void draw_once();
    // Lets pending window events run in a refresh's pause; the step being made waits there.
    void pause_for_events();

    struct Tool {
        TileCode code;
        ToolOption* option;
        ClickablePicture* picture;
    };
    struct ChickenField {
        QLineEdit* field;
        int chicken; // 1..8
        bool is_x;
    };

    // Layout (form1_layout.cpp).
    void build_layout();
    void build_file_frames();
    void build_tool_frame();
    void build_object_frames();
    void build_save_frame();
    void add_tooltips();
    // The level labels in their places, each widened about its middle as far as its frame
    // allows while its text is wider than its place ("20000 levels").
    void fit_level_labels();
    void connect_handlers();
    void add_history();
    void close_level_overview();
    void centre_on_screen();

    // Background clicks, widening and the About box (form1.cpp).
    void background_click();
    void List1_GotFocus();
    void List1_LostFocus();
    void Text3_GotFocus();
    void Text3_LostFocus();
    void Image1_Click();

    // Level view and palette (form1_view.cpp).
    void Picture1_MouseDown(Qt::MouseButton button, int x, int y);
    void Picture1_MouseMove(Qt::MouseButtons buttons, int x, int y);
    void Picture1_MouseUp();
    void Picture1_Hover(int x, int y, QPoint global);
    void Picture1_Wheel(int notches);
    // The window's keys (form1_keys.cpp). A key of window_keys() that reaches where the focus
    // is: done as its row says; true when it was one. The keys that work anywhere are the
    // window's shortcuts (add_key_actions), taken before any control sees them.
    bool window_key(const QKeyEvent& key);
    bool key_reaches(KeyReach reach) const;
    void add_key_actions();
    // Keyboard painting: the cursor moves by whole cells and stops at the edges; with
    // `painting` the cell it leaves and the one it enters take the tool, as one step.
    void move_cursor(int columns, int rows, bool painting);
    // Space and Delete: the cursor's cell takes `code`, as one step.
    void paint_at_cursor(TileCode code);
    // Draws the cursor on the level and shows its cell's readout.
    void show_cursor();
    // Presses the button by a key, as a click on it would.
    void press_button(QPushButton* button);
    // Ctrl+Z and Ctrl+Y in a text field whose own text history has nothing to take back.
    bool field_history_key(QLineEdit* field, const QKeyEvent& key);
    void tool_picture_click(const Tool& tool);
    void tool_option_click(const Tool& tool);
    void show_hidden_notice_once(TileCode code);

    // Fills and the level order keys (form1_tools.cpp). A press with Shift alone begins a
    // rectangle, filled when the button is let go; with Ctrl alone it flood-fills at once.
    // Each returns true when it took the event.
    bool fill_press(Qt::MouseButton button, int x, int y);
    bool fill_move(int x, int y);
    bool fill_release();
    // Esc: the rectangle being dragged is dropped; true when there was one.
    bool cancel_rectangle();
    // Stores `code` in each cell and paints it, as a drag does, as one step.
    void fill_cells(const std::vector<CellPos>& cells, TileCode code);

    // Object fields (form1_fields.cpp).
    void chicken_field_change(const ChickenField& field);
    void Text7_Change();
    void manx_Change();
    void many_Change();
    void start_field_change(QLineEdit* field, int limit, bool is_x);
    void Text2_GotFocus();
    void Text2_LostFocus();

    // Level set commands (form1_commands.cpp).
    void Command2_Click(); // Previous
    void Command4_Click(); // Next
    void Command5_Click(); // New File
    void Command6_Click(); // Copy Level
    void Command7_Click(); // Paste Level
    void Command9_Click(); // Insert New Level

    // File panel and Test Level (form1_files.cpp).
    void Command1_Click();                   // Load File
    void Command3_Click();                   // Save File
    void Command8_Click();                   // Test Level
    void load_file(const QString& name);     // a name as text, such as a dropped file's
    void load_file(const std::string& name); // as the level file reader takes names
    void install_set(LevelSet set);
    // Tells that Save File wrote nothing, and why, with the save errors' beep.
    void save_failed(const QString& name, const std::string& reason);
    // Whether the working folder is no longer the folder m_game_folder names (renamed,
    // moved or deleted while the editor ran); then the user is told so in a message titled
    // `title` whose second line begins with `nothing_done`, and true is returned.
    bool game_folder_gone(const QString& nothing_done, const QString& title);
    // The game started by Test Level ended with an error at once.
    void game_ended_early(const QString& program, const EarlyEnd& end);

    // The one path of every change to the set, which makes it a step of the history.
    // A handler opens a step, says what is about to change before changing it, and ends the
    // step; a step opened while one is open (the handler calling itself) joins it. A handler
    // run in a refresh's pause makes a step of its own: the step paused there, and the
    // stroke, are done with as they are once it says what it changes (finish_steps_before).
    // StepScope opens and ends one for a block, and marks the change as running.
    void begin_step();
    void level_will_change(std::int16_t number);
    void version_will_change();
    // For commands that replace or restructure the whole set (New File, Load File): the
    // step takes the set's levels over, leaving m_set with its version alone to be filled
    // anew, and keeps what the window showed, so undo brings both back.
    void set_will_change();
    void level_will_be_inserted(std::int16_t after);
    void level_will_be_deleted(std::int16_t number);
    void level_will_move(std::int16_t from, std::int16_t to);
    void end_step();
    // A handler that changes the set is running, from its start to its end, pauses included:
    // commands wait for it.
    struct ChangeRunning {
        explicit ChangeRunning(Form1& form);
        ~ChangeRunning();
        ChangeRunning(const ChangeRunning&) = delete;
        ChangeRunning& operator=(const ChangeRunning&) = delete;
        Form1& m_form;
    };
    struct StepScope {
        explicit StepScope(Form1& form, bool record = true);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
        Form1& m_form;
        std::optional<ChangeRunning> m_running; // when the step is recorded
    };

    // The undo history (form1_history.cpp). A press on the canvas opens a stroke, a step
    // that lasts until its button is let go, the level shown changes, or another change is
    // made.
    void open_stroke();
    void close_stroke();
    // The stroke's step records the shown level before a press or a drag changes a cell.
    void stroke_will_change();
    void undo();
    void redo();
    // Runs a command at once, or, while a change is running or earlier commands wait, after
    // them: each key is one action, in the order the keys came.
    void run_command(std::function<void()> command);
    void run_waiting_commands();
    // The step that records the running handler's change, once the steps paused under it
    // and the stroke are done with; null outside a step.
    EditStep* recording_step();
    void finish_steps_before(const EditStep* recorder);
    // Ends a step: into the history when it changed anything.
    void push_step(std::unique_ptr<EditStep> step);
    WindowView current_view() const;
    void put_back(EditStep& step, bool undone) override;
    void show_view(const WindowView& view);
    // Shows the level as Previous and Next do.
    void show_current_level();

    // A message box with an OK button; an empty title stands for the application title.
    // `notes` are shown in the box under the text.
    void message(const QString& text, const QString& title = {}, const QString& notes = {});

    Host& m_host;
    LevelSet m_set;
    LevelClipboard m_clipboard;
    QString m_folder_text_read;
    // The game folder as its path named it when the load step made it the working folder,
    // made absolute: the folder a save or a test is meant for. Empty before the load step.
    std::filesystem::path m_game_folder;

    std::unique_ptr<EditHistory> m_history;
    int m_step_depth = 0;
    std::unique_ptr<EditStep> m_step; // while m_step_depth > 0
    // The steps of the handlers whose refreshes pause, outermost first; a step that was done
    // with in the pause is followed by a new one for what its handler still changes.
    struct PausedStep {
        std::unique_ptr<EditStep> step;
        int depth = 0;
    };
    std::vector<PausedStep> m_paused_steps;
    std::unique_ptr<EditStep> m_stroke; // a press on the canvas, until its button is released
    int m_changes_running = 0;          // ChangeRunning
    std::deque<std::function<void()>> m_waiting_commands;
    bool m_running_commands = false;
    // The pointer's last position in the open stroke, where a drag's line of cells goes on.
    std::optional<QPoint> m_stroke_pointer;
    bool m_showing_level = false; // fix_man is running: what it corrects is no step
    QString m_version_text;       // the version field's text as last set by the program
    LevelOverview* m_overview = nullptr;
    // A press that fills: what it does until its button is let go.
    // A rectangle cancelled by Esc takes the rest of its drag, painting nothing.
    enum class FillPress { none, rectangle, flood, cancelled };
    FillPress m_fill_press = FillPress::none;
    TileCode m_fill_code = tile::empty;
    CellPos m_rectangle_from;
    CellPos m_rectangle_to;
    CellPos m_cursor; // the keyboard's cell cursor

    int m_refresh_depth = 0;      // refreshes running, one inside the other
    bool m_refresh_again = false; // asked for beyond kRefreshNesting: the deepest runs again

  public:
    // The controls, by the names the game's editor has always used for them.
    QGroupBox* Frame1 = nullptr; // Tools:
    QGroupBox* Frame2 = nullptr; // File Details:
    QGroupBox* Frame3 = nullptr; // Load File:
    QGroupBox* Frame4 = nullptr; // Save File:
    QGroupBox* Frame5 = nullptr; // Object Positions
    QGroupBox* Frame6 = nullptr; // Start Position
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Text2 = nullptr; // version
    QLineEdit* Text3 = nullptr; // save name
    QLineEdit* Text7 = nullptr; // elevator
    QLineEdit* manx = nullptr;
    QLineEdit* many = nullptr;
    QListWidget* List1 = nullptr;
    LevelCanvas* Picture1 = nullptr;
    ClickablePicture* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

  private:
    std::array<Tool, kPaletteTiles> m_tools{};                  // in palette order
    std::array<ChickenField, 2 * kChickens> m_chicken_fields{}; // in refresh order
};

} // namespace nestwright
