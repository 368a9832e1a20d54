#pragma once

#include <QString>

// Where the photo and notes pickers open their file dialog: in the folder of the file that the box
// names, else in the folder where the catalogue keeps its own pictures and notes (beside an embedded
// catalogue's database file, a hidden folder that a user would not find by browsing).
class PickerStartFolder {
public:
    // Empty when neither folder exists: the dialog then opens in the working folder.
    static QString forBox(const QString& boxText, const QString& databaseName);
};
