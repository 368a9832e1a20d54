#pragma once

#include <QString>

enum class FieldType { Integer, Scaled, Double, Date, Time, Timestamp, Text, Boolean, Blob };

// One column of a result set as the server describes it.
struct FieldInfo {
    QString name;
    FieldType type = FieldType::Text;
    int scale = 0;     // negative decimal places of Scaled fields
    unsigned size = 0; // bytes of the value in the packed row (text: its maximum length)
    // Text of a declared length: the most characters it holds. 0 for other fields and text blobs.
    int characterLength = 0;
};
