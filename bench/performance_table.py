#!/usr/bin/env python3
"""Turns the JSON output of the benchmark programs into docs/performance.md.

Every figure is ours against a baseline measured in the same run; the table shows both,
their ratio and the goal. Where a run has repetitions, the medians are used.

Usage: performance_table.py --notes NOTES.md --output OUT.md [--command TEXT] RESULTS.json...
"""

import argparse
import datetime
import json
import os
import platform
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
MIB = 1024 * 1024
SIZES = (1, 100, 1000, 32767)


def base_name(run_name):
    """The benchmark's name and arguments, without Google Benchmark's run options."""
    parts = [
        part
        for part in run_name.split("/")
        if part != "real_time" and not part.startswith("iterations:")
    ]
    return "/".join(parts)


def load_runs(paths):
    """Name -> the benchmark entry to report: the median where there are repetitions."""
    chosen = {}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            data = json.load(file)
        for entry in data.get("benchmarks", []):
            if entry.get("error_occurred"):
                name = base_name(entry.get("run_name", entry["name"]))
                chosen[name] = dict(entry, failed=True)
                continue
            name = base_name(entry.get("run_name", entry["name"]))
            kind = entry.get("run_type", "iteration")
            if kind == "aggregate":
                if entry.get("aggregate_name") == "median":
                    chosen[name] = entry
            elif name not in chosen:
                chosen[name] = entry
    return chosen


class Figures:
    def __init__(self, runs):
        self.runs = runs
        self.missing = []

    def seconds(self, name):
        entry = self.runs.get(name)
        if entry is None or entry.get("failed"):
            self.missing.append(name)
            return None
        return entry["real_time"] * UNIT_SECONDS[entry.get("time_unit", "ns")]

    def counter(self, name, counter):
        entry = self.runs.get(name)
        if entry is None or entry.get("failed") or counter not in entry:
            self.missing.append(name)
            return None
        return float(entry[counter])


def time_text(seconds):
    if seconds is None:
        return "n/a"
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def ratio_of(ours, baseline):
    if ours is None or baseline is None or baseline <= 0:
        return None
    return ours / baseline


def ratio_row(figure, ours, baseline, limit):
    ratio = ratio_of(ours, baseline)
    met = "n/a" if ratio is None else ("yes" if ratio <= limit else "no")
    ratio_text = "n/a" if ratio is None else f"{ratio:.2f}"
    return [figure, time_text(ours), time_text(baseline), ratio_text, f"≤ {limit:g}", met]


def scale_row(figure, ours, baseline):
    """A figure given for scale beside the judged ones."""
    ratio = ratio_of(ours, baseline)
    return [figure, time_text(ours), time_text(baseline),
            "n/a" if ratio is None else f"{ratio:.2f}", "not judged", ""]


def time_limit_row(figure, ours, baseline, limit_seconds, limit_text):
    """A figure judged by a time of its own; the baseline is given for scale."""
    ratio = ratio_of(ours, baseline)
    return [figure, time_text(ours), time_text(baseline),
            "n/a" if ratio is None else f"{ratio:.1f}", f"≤ {limit_text}",
            "n/a" if ours is None else ("yes" if ours <= limit_seconds else "no")]


def scaling_rows(figures, what):
    """Linear growth: the time each further level adds stays flat from size to size."""
    times = {n: figures.seconds(f"{what}/{n}") for n in SIZES}
    rows = [[f"`{what}`, 1 level (the fixed cost of a file)", time_text(times[1]),
             "", "", "not judged", ""]]

    def per_added_level(low, high):
        if times[low] is None or times[high] is None:
            return None
        return (times[high] - times[low]) / (high - low)

    reference = per_added_level(100, 1000)
    for low, high in ((1, 100), (100, 1000), (1000, 32767)):
        step = per_added_level(low, high)
        row = ratio_row(f"`{what}`, each level added from {low} to {high}", step, reference, 2)
        row[2] = time_text(reference) + " (100 to 1000)"
        rows.append(row)
    return rows


# render --sheet of 1000 levels should take at most 0.5 s on the machine the goal was set on,
# where the floor of its encoder (the same PNG encoder on one thread over the finished
# pixels) took 0.40 s: judged as that ratio, so that a loaded machine slows both sides alike.
SHEET_GOAL_SECONDS = 0.5
SHEET_ENCODER_SECONDS_WHEN_SET = 0.40


def render_sheet_row(figures):
    ours = figures.counter("render_sheet_1000", "render_seconds")
    baseline = figures.counter("render_sheet_1000", "encoder_seconds")
    limit = SHEET_GOAL_SECONDS / SHEET_ENCODER_SECONDS_WHEN_SET
    row = ratio_row("`nestwright-cli render --sheet`, 1000 levels, whole process, against its "
                    "PNG encoder alone on one thread", ours, baseline, limit)
    row[4] = f"≤ {limit:.3g} (0.5 s)"
    return row


def memory_row(figures):
    ours = figures.counter("memory_editor_loaded", "peak_resident_bytes")
    baseline = figures.counter("baseline_memory_bare_window", "peak_resident_bytes")
    if not ours or not baseline:
        return ["Peak resident size, editor with a 1000-level set loaded", "n/a", "n/a",
                "n/a", "≤ +10 MiB", "n/a"]
    more = (ours - baseline) / MIB
    return ["Peak resident size, editor with a 1000-level set loaded",
            f"{ours / MIB:.1f} MiB", f"{baseline / MIB:.1f} MiB", f"+{more:.1f} MiB",
            "≤ +10 MiB", "yes" if more <= 10 else "no"]


def table_rows(figures):
    rows = [
        ratio_row("`read_level_file`, 1000 levels (41,000 lines)",
                  figures.seconds("read_level_file/1000"),
                  figures.seconds("baseline_read_pieces/1000"), 1.5),
        ratio_row("`read_level_file`, 1000 levels, cold heap",
                  figures.seconds("read_level_file_cold/1000"),
                  figures.seconds("baseline_read_pieces_cold/1000"), 1.5),
        ratio_row("`write_level_file`, 1000 levels, in memory (tmpfs)",
                  figures.seconds("write_level_file/1000"),
                  figures.seconds("baseline_write_bytes/1000"), 1.5),
        ratio_row("`write_level_file`, 1000 levels, in memory (tmpfs), cold heap",
                  figures.seconds("write_level_file_cold/1000"),
                  figures.seconds("baseline_write_bytes_cold/1000"), 1.5),
        scale_row("For scale: `write_level_file`, 1000 levels, on the disk",
                  figures.seconds("write_level_file_disk/1000"),
                  figures.seconds("baseline_write_bytes_disk/1000")),
        ratio_row("`nestwright-cli normalize`, 32,767 levels (24 MB), whole process, "
                  "against `cp`",
                  figures.counter("large_file_normalize", "normalize_seconds"),
                  figures.counter("large_file_normalize", "cp_seconds"), 3),
        ratio_row("`nestwright-cli check`, 32,767 levels (24 MB), whole process, "
                  "against `cat FILE > /dev/null`",
                  figures.counter("large_file_check", "check_seconds"),
                  figures.counter("large_file_check", "cat_seconds"), 2),
        ratio_row("`nestwright-cli info`, 32,767 levels (24 MB), whole process, "
                  "against `cat FILE > /dev/null`",
                  figures.counter("large_file_info", "info_seconds"),
                  figures.counter("large_file_info", "cat_seconds"), 3),
        render_sheet_row(figures),
    ]
    rows += scaling_rows(figures, "read_level_file")
    rows += scaling_rows(figures, "write_level_file")
    rows.append(ratio_row("`show_files`, 10,000 \"*.txt\" files, half of them level files",
                          figures.seconds("show_files"),
                          figures.seconds("baseline_open_read_close"), 1.3))
    rows.append(ratio_row("`draw_it`, a full level, offscreen",
                          figures.seconds("draw_it"),
                          figures.seconds("baseline_paint_540_pictures"), 3))
    rows.append(ratio_row("`draw_it`, a full level, on X11, against the pictures shown",
                          figures.seconds("draw_it_x11"),
                          figures.seconds("baseline_show_540_pictures_x11"), 3))
    rows.append(time_limit_row("A drag: store and repaint one cell, offscreen",
                               figures.seconds("drag_one_cell"),
                               figures.seconds("baseline_paint_one_picture"), 20e-6, "20 µs"))
    rows.append(time_limit_row("A drag on X11, against one picture shown",
                               figures.seconds("drag_one_cell_x11"),
                               figures.seconds("baseline_show_one_picture_x11"), 20e-6,
                               "20 µs"))
    rows.append(time_limit_row("Opening the level overview, 32,767 levels",
                               figures.seconds("open_level_overview/32767"),
                               figures.seconds("baseline_open_plain_list/32767"), 50e-3,
                               "50 ms"))
    rows.append(time_limit_row("Scrolling the level overview by a page, 32,767 levels",
                               figures.seconds("scroll_level_overview_page/32767"),
                               figures.seconds("baseline_scroll_plain_list_page/32767"), 16e-3,
                               "16 ms"))
    bare_window = figures.counter("start_programs", "bare_window_seconds")
    rows.append(ratio_row("Start-up to `Form1` shown, 100-file game folder listed, offscreen",
                          figures.counter("start_programs", "editor_seconds"), bare_window,
                          1.3))
    rows.append(scale_row("For scale: start-up of a window with one label, offscreen",
                          figures.counter("start_programs", "label_window_seconds"),
                          bare_window))
    bare_window_x11 = figures.counter("start_programs_x11", "bare_window_seconds")
    rows.append(ratio_row("Start-up to `Form1` shown, 100-file game folder listed, on X11",
                          figures.counter("start_programs_x11", "editor_seconds"),
                          bare_window_x11, 1.2))
    rows.append(scale_row("For scale: start-up of a window with one label, on X11",
                          figures.counter("start_programs_x11", "label_window_seconds"),
                          bare_window_x11))
    rows.append(ratio_row("`nestwright-cli check`, 8-level file, whole process",
                          figures.counter("check_command", "check_seconds"),
                          figures.counter("check_command", "print_line_seconds"), 2))
    rows.append(memory_row(figures))
    return rows


def markdown_table(rows):
    header = ["Figure", "Ours", "Baseline", "Ratio", "Goal", "Met?"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def machine_text():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{platform.system()} {platform.release()}, {os.cpu_count()} cores, {model}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--notes", required=True, help="the hand-written part of the document")
    parser.add_argument("--output", required=True)
    parser.add_argument("--command", default="scripts/run-benchmarks")
    parser.add_argument("results", nargs="+")
    arguments = parser.parse_args()

    figures = Figures(load_runs(arguments.results))
    rows = table_rows(figures)
    with open(arguments.notes, encoding="utf-8") as file:
        notes = file.read().strip()

    today = datetime.date.today().isoformat()
    document = f"""# Performance

Every figure below is ours against a baseline that does only the unavoidable work on the
same input, measured in the same run of `{arguments.command}` on {today}.
Times are medians over repetitions that run interleaved in random order, so that a noisy
moment on a shared machine falls on both sides of a ratio.

Machine: {machine_text()}.

{markdown_table(rows)}

{notes}
"""
    with open(arguments.output, "w", encoding="utf-8") as file:
        file.write(document)
    if figures.missing:
        print("performance_table: no result for " + ", ".join(sorted(set(figures.missing))),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
