#pragma once
// What the files of the central data module share among themselves: the
// options text, the result text of rows and the failure reports of the
// statement services. Not for use outside data/.
#include "data/TModuloDatos.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/TCursorEspera.h"

#include <QString>
#include <QVariantList>
#include <exception>

class TZRBQuery;

namespace fw::moduloDatos {

// A word of the options text counts when it occurs anywhere in it, case
// included ("Silencio" is given in "Silenciosa").
bool OpcionDada(const QString& Opciones, const QString& Palabra);
// The value of a Name=Value item: every "," of the text is a line break.
QString ValorOpcion(const QString& Opciones, const QString& Nombre);
// The text before the first blank (the whole text when it has none).
QString PrimeraPalabra(const QString& Sentencia);
// "=NULL" and "= NULL" become " IS NULL "; with ForzarNULL also the
// comparisons with the empty literal.
QString SustituirComparacionesNULL(const QString& Sentencia, bool ForzarNULL);
// The engine's message of an exception thrown by the data layer.
QString MotivoExcepcion(const std::exception& e);
// A name that may reach SQL text as a table: identifiers joined by ".".
bool EsNombreTablaValido(const QString& Nombre);
bool EsNombreCampoValido(const QString& Nombre);

// How the rows of a statement become text.
struct TFormatoResultado {
    QString Delimitador = QStringLiteral("|");
    QString DelimitadorMemo = QStringLiteral(" ");
    bool Cabecera = false; // FieldNamesON
    bool SinRowguid = false; // rowguidOFF
    bool FormatoINI = false;
    bool PuntoDecimal = false;
    bool ConservarUltimoCRLF = false;
    bool ValorRowguidVacio = true; // the statement service never writes rowguid values
};
TFormatoResultado FormatoDeOpciones(const QString& Opciones);
TFormatoResultado FormatoDeOpcionesADO(const QString& Opciones);

// The rows of an open query, with the kind of every column. Column names
// take the case the statement writes them in (PostgreSQL folds them).
void LeerFilas(TZRBQuery& Query, QList<fw::dataset::TFieldDef>& Campos, QList<fw::dataset::TFila>& Filas);
QString TextoResultado(const QList<fw::dataset::TFieldDef>& Campos, const QList<fw::dataset::TFila>& Filas,
                       const TFormatoResultado& Formato, const QString& Sentencia);

// Marks the program's transaction as failed when one is in course (or the
// connection is inside one).
void MarcarTransaccionFallida(fw::db::TDbConnection* Conexion);

// A query of EjecutarQuery that failed: unless silent, the warning with the
// reason and the plain box with its SQL text; the program's transaction in
// course is marked as failed.
void InformarFalloQuery(TZRBQuery& Query, const QString& Motivo, bool Silencio);

// The failure text of a statement that could not run ("Error. No es
// posible ejecutar la sentencia SQL. Motivo: " + Motivo); unless silent, a
// warning with it and the plain box with the SQL text.
QString InformarFallaEjecucion(const QString& Motivo, const QString& TextoSQL, bool Silenciosa);

// The procedure registered under a name, or nullptr.
const TModuloDatos::TProcedimientoSQL* BuscarProcedimientoSQL(const QString& Nombre);

// Writes a text into a field: a time of day read as a time on the empty
// date, anything else by the field's own reading of texts (which refuses a
// wrong one).
void AsignarTextoCampo(fw::dataset::TField* Campo, const QString& Texto);

} // namespace fw::moduloDatos
