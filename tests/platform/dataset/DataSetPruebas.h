#pragma once
// Shared pieces of the dataset tests: a small stock of articles in memory
// and a recorder of the events in the order they run.
#include "platform/dataset/MemDataSet.h"

#include <QStringList>
#include <memory>

namespace fw::dataset::pruebas {

using fw::db::TColumnKind;

inline std::unique_ptr<TMemDataSet> Articulos()
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->setObjectName(QStringLiteral("Table1"));
    ds->AddFieldDef(QStringLiteral("Codigo"), TColumnKind::Text, 10);
    ds->AddFieldDef(QStringLiteral("Nombre"), TColumnKind::Text, 40);
    ds->AddFieldDef(QStringLiteral("Precio"), TColumnKind::Float);
    ds->AddFieldDef(QStringLiteral("Unidades"), TColumnKind::Integer);
    ds->SetFilas({TFila{QStringLiteral("A1"), QStringLiteral("Tornillo"), 0.5, 100},
                  TFila{QStringLiteral("B2"), QStringLiteral("Tuerca"), 0.25, 40},
                  TFila{QStringLiteral("C3"), QStringLiteral("Arandela"), 0.1, 0}});
    return ds;
}

// Records every dataset event by name; Scroll events carry the row's code.
inline void RegistrarEventos(TDataSet& ds, QStringList& log)
{
    auto anotar = [&log](const char* nombre) {
        return [&log, nombre](TDataSet&) { log << QString::fromLatin1(nombre); };
    };
    ds.BeforeInsert = anotar("BeforeInsert");
    ds.AfterInsert = anotar("AfterInsert");
    ds.OnNewRecord = anotar("OnNewRecord");
    ds.BeforeEdit = anotar("BeforeEdit");
    ds.AfterEdit = anotar("AfterEdit");
    ds.BeforePost = anotar("BeforePost");
    ds.AfterPost = anotar("AfterPost");
    ds.BeforeCancel = anotar("BeforeCancel");
    ds.AfterCancel = anotar("AfterCancel");
    ds.BeforeDelete = anotar("BeforeDelete");
    ds.AfterDelete = anotar("AfterDelete");
    ds.BeforeScroll = anotar("BeforeScroll");
    ds.AfterScroll = anotar("AfterScroll");
}

} // namespace fw::dataset::pruebas
