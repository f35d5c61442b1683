// What this process holds, read back through Win32: live GDI objects by type, windows, menus,
// icons, kernel handles by type, threads and memory. Under Wine GetGuiResources and
// GetProcessHandleCount answer 0, so each is counted another way (see ProcessFigures.cpp).
#ifndef PROCESS_FIGURES_H
#define PROCESS_FIGURES_H

#include <map>
#include <string>
#include <vector>
#include <windows.h>

struct ProcessFigures {
    std::map<std::string, int> counts; // "GDI brush", "windows", "handles Event", "threads", ...
    SIZE_T nResident = 0;              // working set, bytes
    SIZE_T nPrivate = 0;               // committed private memory, bytes
    SIZE_T nHeapInUse = 0;             // allocated blocks of every heap of the process, bytes
};

ProcessFigures ProcessFiguresTake();

// The counts that differ between two takes, as "name a -> b" lines; empty when none does.
std::vector<std::string> ProcessFiguresChanged(const ProcessFigures &before, const ProcessFigures &after);

// A table of figures taken at several moments, one column each under its heading.
std::string ProcessFiguresTable(const std::vector<std::pair<std::string, ProcessFigures>> &columns);

#endif
