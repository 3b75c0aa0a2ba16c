#pragma once

// Makes the drawn answer grid readable to screen readers: while the page renderer shows a
// question's answer panel, its accessible interface has one child per cell, named ("Answer B",
// "Clear the answer of row 1") with its chosen state, and pressing a child acts as a click on
// the cell. Installed once for the process.
void InstallExamAccessibility();
