#pragma once

#include <QByteArrayView>

// What an RTF control word does for the reader, looked up once per word.
struct RtfKeyword {
    enum class Action {
        Unknown,
        // Text
        Character, // value: the UTF-16 code unit
        Unicode,
        UnicodeFallbackLength,
        EndParagraph,
        // Document
        CodePage, // value: the code page of \ansi, \mac, \pc, \pca
        AnsiCodePage,
        DefaultFont,
        // Destinations
        FontTable,
        ColorTable,
        FieldInstruction,
        Field,
        FieldResult,
        ListText,
        HiddenDestination,
        // Font and colour tables
        FontCharset,
        Red,
        Green,
        Blue,
        // Characters
        Plain,
        Bold,
        Italic,
        StrikeOut,
        Hidden,
        Underline,         // value: QTextCharFormat::UnderlineStyle
        VerticalAlignment, // value: QTextCharFormat::VerticalAlignment
        FontSize,
        Font,
        Foreground,
        Background,
        // Paragraphs
        ParagraphDefaults,
        Alignment, // value: Qt::Alignment
        LeftIndent,
        RightIndent,
        FirstLineIndent,
        SpaceBefore,
        SpaceAfter,
        InTable,
        NestingLevel,
        // Tables
        RowDefaults,
        RowLeftEdge,
        CellBoundary,
        Cell,
        Row,
    };

    Action action = Action::Unknown;
    int value = 0;

    static RtfKeyword find(QByteArrayView word);
};
