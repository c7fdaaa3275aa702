#pragma once
// The keyed table's private state, shared by its files (one per concern).
#include "data/TZRBTable.h"

#include "platform/dataset/AlmacenFilas.h"
#include "platform/db/Dialect.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A statement and its values, in the order of its "?".
struct TSentenciaTabla {
    QString Sql;
    QVariantList Valores;
    int Limite = 0; // the rows it reads at most (0: not limited)
};

// A date-time read from a text (SQLite keeps them as text), kept by its text
// for the column it was read from. A local date-time (of a date-time column)
// is kept in the rows held as its day and time, which make the very same
// QDateTime again: a listing writes its text without one.
struct TFechaLeidaTabla {
    QVariant Valor;
    bool Tipada = false;
    qlonglong Dia = 0;
    int Ms = 0;
};
using TFechasLeidasTabla = QHash<QByteArray, TFechaLeidaTabla>;

struct TZRBTable::TPrivado {
    // Connection.
    fw::db::TDbConnection* Directa = nullptr;
    std::unique_ptr<fw::db::TDbConnection> Propia;

    // Catalog of the table, read at the first need after TableName changes.
    bool CatalogoLeido = false;
    QList<fw::db::TColumnInfo> Columnas;
    QList<fw::db::TIndexInfo> Indices;
    QStringList ClavePrimaria;

    // The order in force: the fields named by the index or IndexFieldNames,
    // then the primary key's remaining fields, so that every key names one
    // row and paging by key never skips or repeats a row.
    bool OrdenResuelto = false;
    QStringList CamposOrden; // as the order names them
    QStringList CamposPaginacion; // CamposOrden + the rest of the primary key
    QVector<int> ColumnaPaginacion; // column of each paging field
    QVector<bool> Descendente; // per paging field
    QVector<int> ColumnaClavePrimaria;

    // Statement texts kept per shape of move, so that a move binds new
    // values to a text already made (and already prepared by the
    // connection) instead of joining it anew. Used only while the catalog
    // and the order are read; emptied whenever either is read again, the
    // only places their inputs change.
    struct TTextosSentencia {
        QString Cabecera; // "SELECT <columns> FROM <table>"
        QString Orden[2]; // " ORDER BY …" descending [0], ascending [1]
        QVector<QString> Condicion[4]; // row-value key condition per operator and fields
        struct TSentenciaHecha {
            QString Propia, Where, Sql;
            bool Ascendente;
            int Limite;
        };
        QVector<TSentenciaHecha> Hechas;
    } Textos;

    // The rows held: a window of at most two blocks of the ordered result,
    // kept in the engine's types (a row becomes a TFila when shown).
    fw::dataset::TAlmacenFilas Filas;
    int Pos = -1;
    bool Inicio = true; // nothing lies before Filas.first()
    bool Fin = true; // nothing lies after Filas.last()
    bool Completo = false; // the whole result is held
    // The rows held were read from a key on (a row sought, a bookmark, a
    // row written and stood on again): the first move back before them
    // reads a first block's worth, as many as a grid shows above the row,
    // not the long block a walk back reads, which would bring up to a
    // thousand rows a time over the wire for every row found again.
    bool AtrasDesdeClave = false;

    // The values of Range's "?".
    QVariantList ValoresRango;

    // Read forward, the date texts read are kept from block to block (a
    // listing's blocks repeat the same few dates): one per date column, the
    // rest empty. Let go at open and close.
    std::vector<std::unique_ptr<TFechasLeidasTabla>> FechasLeidas;

    // The form's handlers, called by the table's hooks.
    std::function<void(fw::dataset::TDataSet&, bool&)> FiltroFormulario;
    std::function<void(fw::dataset::TDataSet&)> OldOnNewRecord;
    std::function<void(fw::dataset::TDataSet&)> OldAfterDelete;

    bool SegundoIntentoFindKey = false;
    // The rows held no longer answer the table's order or conditions: the
    // next First reads the first block again.
    bool Recargar = false;
    // The table is being destroyed: its close keeps nothing for a re-open.
    bool Destruyendo = false;

    // The rows the program wrote by statement (EscribirFilas) since the rows
    // held were last the table's whole content, as the server handed them
    // back, in the order written, and whether each was inserted (else
    // updated). Valida: they may still be taken (any read, post or delete
    // of the table ends that: the take reads); open, close, a range's
    // change and the take itself let them go.
    struct TFilasEscritas {
        fw::dataset::TAlmacenFilas Filas;
        QVector<bool> Altas;
        bool Valida = false;
        bool Pendientes = false; // written since the last take
    } Escritas;
    // The texts EscribirFilas ran, by the caller's text (a few: a working
    // table is written by one or two): whether it inserts, and the text
    // with the rows handed back (empty: it cannot hand them back).
    struct TTextoEscritura {
        QString Escrita, Devuelta;
        bool Alta = false;
    };
    QList<TTextoEscritura> TextosEscritura;
    // The rows held were taken as the table's content without a read: the
    // next First stands on them (once; any load forgets it).
    bool PrimeroSinLeer = false;
};

// The table's hooks, set in the dataset's events around the form's own
// handlers (told apart from the form's by their type).
struct TGanchoNuevoRegistroTabla {
    TZRBTable* Tabla;
    void operator()(fw::dataset::TDataSet& Ds) const;
};
struct TGanchoTrasBorrarTabla {
    TZRBTable* Tabla;
    void operator()(fw::dataset::TDataSet& Ds) const;
};
struct TGanchoFiltroTabla {
    TZRBTable* Tabla;
    void operator()(fw::dataset::TDataSet& Ds, bool& Accept) const;
};

// What the files of the table share; a friend of TZRBTable.
namespace zrbTableIndices {

// A key value made ready once for a search over many held rows: a plain
// ASCII text trimmed and in lower case, or a number.
struct TValorBuscado {
    enum class TClase : unsigned char { Texto, Numero, Otro } Clase = TClase::Otro;
    QVarLengthArray<char, 32> Minusculas; // a key's text without a buffer of its own
    double Numero = 0;
};

} // namespace zrbTableIndices

// A key made ready for the search among the rows held
// (TZRBTableInterno::PrepararClave): each field's column, its value (kept
// by pointer: the key's list outlives it) and its prepared form, and the
// order the fields are compared in (numbers first). A FindKey makes it once
// for the search before its statement and the check of the row it reads.
struct TClaveBuscada {
    struct TCampo {
        int Columna = -1;
        const QVariant* Valor = nullptr;
        zrbTableIndices::TValorBuscado Preparado;
    };
    QVarLengthArray<TCampo, 4> Campos;
    QVarLengthArray<int, 4> Orden; // indices into Campos
};

struct TZRBTableInterno {
    static fw::db::TDbConnection& Conexion(const TZRBTable& T);
    // The table's name in SQL ("dbo." removed), and its logical database and
    // bare name for the catalog.
    static QString NombreSQL(const TZRBTable& T);
    static void PartesNombre(const TZRBTable& T, fw::db::TDbConnection& C, QString& Logica, QString& Tabla);
    static void LeerCatalogo(TZRBTable& T);
    static void ResolverOrden(TZRBTable& T);
    static void OrdenCambiado(TZRBTable& T, const QStringList& Antes);
    static QList<fw::dataset::TFieldDef> DefinicionesCampos(const TZRBTable& T);
    static QString ListaSeleccion(const TZRBTable& T);
    // Whether the statement texts may be kept: the catalog and the order
    // they are made from are read and stand.
    static bool TextosGuardables(const TZRBTable& T);
    static QString Ordenacion(const TZRBTable& T, bool Ascendente);
    // The key condition on the first N paging fields: rows after (">"),
    // before ("<"), at or after (">="), at or before ("<=") the values.
    static QString CondicionClave(const TZRBTable& T, const QVariantList& Valores, const QString& Operador,
                                  QVariantList& Parametros, bool DeClase = false);
    // SELECT of the table's columns with the WHERE condition Where (may be
    // empty) joined to the table's own, ordered, limited (0: no limit).
    static TSentenciaTabla Seleccion(const TZRBTable& T, const QString& Where, const QVariantList& Valores,
                                     bool Ascendente, int Limite);
    // Escritura: S writes the rows it hands back (INSERT/UPDATE …
    // RETURNING): run without the time limit of a user's condition, always
    // (even where the table reads no row), and the rows written by
    // statement kept so far stay.
    static fw::dataset::TAlmacenFilas Leer(TZRBTable& T, const TSentenciaTabla& S, bool Escritura = false);
    // The time limit of the table's statements: TiempoLimiteFiltroUsuario
    // while the user's condition is part of them, else none (0).
    static int TiempoLimite(const TZRBTable& T);
    static void Traza(TZRBTable& T, const TSentenciaTabla& S);
    // The value in the kind of the column (callers may give texts).
    static QVariant ValorDeClase(const QVariant& V, fw::db::TColumnKind Clase);
    static int TamanoBloque(const QString& Texto);
    // NumRegistrosBloque written as N (left as it is when it says N).
    static void EscribirTamanoBloque(TZRBTable& T, int N);
    static bool ModoCompleto(const TZRBTable& T);
    // Key values of a row, in paging order.
    static QVariantList ClaveDeFila(const TZRBTable& T, const fw::dataset::TFila& Fila);
    // The same for the row held at Indice, read in place.
    static QVariantList ClaveDeFila(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas, int Indice);
    static bool MismaClave(const TZRBTable& T, const fw::dataset::TFila& Fila, const QVariantList& Clave, int N);
    // The key values in the kinds of their paging columns (ValorDeClase),
    // made once for a search over many rows, and MismaClave with them.
    static QVariantList ClaveDeClase(const TZRBTable& T, const QVariantList& Clave);
    static bool MismaClaveDeClase(const TZRBTable& T, const fw::dataset::TFila& Fila, const QVariantList& Clave, int N);
    // The same for the row held at Indice, read in place.
    static bool MismaClaveDeClase(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas, int Indice,
                                  const QVariantList& Clave, int N);
    static bool MismaClave(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas, int Indice,
                           const QVariantList& Clave, int N);

    // Loads: the first block, the last block, the block at or after a key.
    // Sets the table whole or in blocks, as its settings say, and gives
    // the size of its first block (0: whole).
    static int TamanoPrimerBloque(TZRBTable& T);
    static void CargarPrimero(TZRBTable& T);
    static void CargarUltimo(TZRBTable& T);
    // Exacta: only a block whose first row has the key (DeClase: Clave in
    // its columns' kinds already) is taken; otherwise the rows held stay.
    // Preparada: Clave (DeClase) made ready already, for the exact check.
    static bool CargarDesde(TZRBTable& T, const QVariantList& Clave, bool Incluida, bool Exacta = false,
                            bool DeClase = false, const TClaveBuscada* Preparada = nullptr);
    static bool AnexarSiguiente(TZRBTable& T);
    static bool AnteponerAnterior(TZRBTable& T);
    // DeClase: Clave is in its columns' kinds already (ClaveDeClase).
    static int BuscarEnFilas(const TZRBTable& T, const QVariantList& Clave, bool DeClase = false);
    // The same with the key made ready already (PrepararClave of Clave,
    // which is in its columns' kinds).
    static int BuscarEnFilas(const TZRBTable& T, const QVariantList& Clave, const TClaveBuscada& Preparada);
    // Of Cuantas held rows from Desde on (going round past the last), the
    // first whose N key values are those of Clave (already in the columns'
    // kinds); -1 when none. The key is made ready for the comparison once.
    static int PrimeraFilaConClave(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas,
                                   const QVariantList& Clave, int N, int Desde, int Cuantas);
    // The first N values of Clave (in their columns' kinds) made ready for
    // PrimeraFilaConClave, written into Salida (a default one).
    static void PrepararClave(const TZRBTable& T, const QVariantList& Clave, int N, TClaveBuscada& Salida);
    static int PrimeraFilaConClave(const TZRBTable& T, const fw::dataset::TAlmacenFilas& Filas,
                                   const TClaveBuscada& Clave, int Desde, int Cuantas);
    // The rows written by statement let go: the table reads at its next
    // take (TomarFilasEscritas).
    static void OlvidarEscritas(TZRBTable& T);
    // Whether the rows held are the table's whole content in an order the
    // program can follow (every paging field a number), open and browsing.
    static bool ContenidoEntero(const TZRBTable& T);
    // Rows of the table ordered by its paging key: <0, 0, >0; false in
    // Comparable when a key value is not a number (null included).
    static int CompararClaves(const TZRBTable& T, const fw::dataset::TAlmacenFilas& A, int IndiceA,
                              const fw::dataset::TAlmacenFilas& B, int IndiceB, bool& Comparable);
    // Filas become the rows held as a read of the first block with no range
    // would leave them, and the table goes to its first row without reading.
    static void TomarComoPrimerBloque(TZRBTable& T, fw::dataset::TAlmacenFilas Filas);
    static bool IrAClave(TZRBTable& T, const QVariantList& Valores, bool Exacta, bool DeClase = false,
                         const TClaveBuscada* Preparada = nullptr);
    static TSentenciaTabla CondicionCampos(const TZRBTable& T, const QList<fw::dataset::TField*>& Campos,
                                           const QVariantList& Valores, fw::dataset::TLocateOptions Opciones);
    static QVector<int> ColumnasIdentidad(const TZRBTable& T);
    // The kinds of the primary key's fields, in key order, and whether a
    // field is one of them (from the catalog read at opening).
    static QList<fw::db::TColumnKind> TiposClavePrimaria(const TZRBTable& T);
    static bool EsCampoClavePrimaria(const TZRBTable& T, const QString& Campo);
    static std::optional<fw::dataset::TFila> LeerFila(TZRBTable& T, const fw::dataset::TFila& Fila);
    // The statements of a post (the insert, or the edit of the fields
    // changed while they hold what was read) and the row shown after it.
    static void EscribirPost(TZRBTable& T, const fw::dataset::TDatosPost& Datos);
    // The hooks' work.
    static void AlNuevoRegistro(TZRBTable& T);
    static void TrasBorrar(TZRBTable& T);
    static void Filtrar(TZRBTable& T, bool& Accept);
    static void Sincronizar(TZRBTable& T);

    // Hooks over the form's handlers.
    static void InstalarGanchos(TZRBTable& T);
    static bool FiltroEnCliente(const TZRBTable& T);
    static fw::dataset::TBookmark MarcaDeClave(const QVariantList& Clave);
    static TZRBEnlaceDataSource* Enlace(const TZRBTable& T);
    static void ReabrirSiAbierta(TZRBTable& T);
};
