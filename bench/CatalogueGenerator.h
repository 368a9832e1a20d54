#pragma once

#include "ConnectionSettings.h"

#include <QString>
#include <functional>

// Makes a large catalogue for the benchmarks: the sample catalogue, then generated heroes with
// Russian names up to the wanted number, inserted by loops that run inside the engine.
class CatalogueGenerator {
public:
    // Called after each batch with the number of heroes stored so far.
    using Progress = std::function<void(int heroes)>;
    static constexpr int batchSize = 50000;

    // Creates `databasePath` (which must not exist) with `heroes` heroes in all; throws DatabaseError.
    // Needs a QGuiApplication, as CatalogueCreator does.
    static void generate(const QString& databasePath, const ConnectionSettings& settings, int heroes,
                         const Progress& progress = {});

    // The benchmarks' embedded connection: SYSDBA, WIN1251, no login prompt.
    static ConnectionSettings settingsFor(const QString& databasePath);
    // `folder`/heroes-<heroes>.fdb, generated first when it is missing.
    static QString catalogueIn(const QString& folder, int heroes);
};
