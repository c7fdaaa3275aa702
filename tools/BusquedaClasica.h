#pragma once
// The classic search (dialog TfGENEBUSQ): the statement built from the
// search fields the user chose and the data typed for them, and the preset
// of each table kept in the user's variable "DatosBusqueda".
//
// The data never become SQL text: each is bound as a value of its column's
// type (a date as a date, a number as a number), and the patterns of the
// partial and phonetic kinds escape "%", "_" and "!" (ESCAPE '!'). Field
// names reach the statement only when they are columns of the table; the
// row limit comes from the engine's dialect.
#include "tools/BusquedaGeneral.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace fw::db {
class TDialect;
}

namespace fw::busqueda {

// The three kinds of match.
enum class TTipoBusquedaClasica {
    Aproximada, // equal for every field but the last, from the datum on for the last
    Parcial, // every field starts with its datum
    Fonetica, // every field contains its datum
};

// The datum as the dialog reads it: every "," a ";".
QString DatoClasicoNormalizado(const QString& Dato);

// The conditions of the fields of Item (";"-separated) against the pieces
// of Dato (";"-separated), piece i for field i, up to the first empty
// field or piece. Fields that are not columns of the table stop the list
// too. Columnas: the table's columns with their types.
TCondicionSQL CondicionBusquedaClasica(const QString& Item, const QString& Dato, TTipoBusquedaClasica Tipo,
                                       const QList<TCampoBusqueda>& Columnas);

struct TPeticionBusquedaClasica {
    QString NombreTabla;
    QString Item; // the chosen search fields, ";"
    QString Dato; // the data, ";" (or ",")
    TTipoBusquedaClasica Tipo = TTipoBusquedaClasica::Aproximada;
    QString Filtro; // the caller's condition (program text)
    QString CamposVisibles; // the select list asked for ("," or ";"); empty: see MostrarMemos
    bool MostrarMemos = false; // with no select list: every column, else every column but the memos
    bool Ordenados = true; // by the search fields; otherwise by the primary key
    QStringList CamposIndice; // the primary key
    QList<TCampoBusqueda> Columnas;
    int MaximoRegistros = 100; // 0: every row
};

// The SELECT; an empty SQL when the table name is no plain identifier.
TSentenciaBusqueda SentenciaBusquedaClasica(const TPeticionBusquedaClasica& Peticion,
                                            const fw::db::TDialect* Dialecto);

// ---- The preset of each table ----
// The value of the table's entry in the user's "DatosBusqueda" (entries
// "TABLA:item(F)(O)(M)" separated by ","); empty when there is none.
QString PresetBusquedaClasica(const QString& Datos, const QString& NombreTabla);
// Datos with the table's entry set to Valor (replaced, or added at the end).
QString SustituirPresetBusquedaClasica(const QString& Datos, const QString& NombreTabla, const QString& Valor);

// The preset's parts: the item and its markers.
struct TPresetBusquedaClasica {
    QString Item;
    TTipoBusquedaClasica Tipo = TTipoBusquedaClasica::Aproximada;
    bool Ordenados = false;
    bool MostrarMemos = false;
};
TPresetBusquedaClasica LeerPresetBusquedaClasica(const QString& Valor);
QString TextoPresetBusquedaClasica(const TPresetBusquedaClasica& Preset);

} // namespace fw::busqueda
