#pragma once
// What the report runner and the SQL consoles share to run a user's stored
// statement: the stored row of FILTRO by kind and name, the name a
// translated menu caption stands for, the defaults of the statement's
// variables, and the in-memory copy of a result.
#include <QMap>
#include <QString>
#include <QVariantList>

namespace fw::dataset {
class TDataSet;
class TMemDataSet;
} // namespace fw::dataset
class QWidget;
namespace fw::db {
class TDbConnection;
}

namespace fw::consultasUsuario {

// One column of the FILTRO row of that kind and name (empty when none).
QString LeerFiltro(const QString& Tipo, const QString& Nombre, const QString& Columna);
// The stored name a caption stands for: the caption itself, or, with an
// interface language in force, the stored name whose translation in
// TXIDIOMA is the caption (empty when none is).
QString NombreDeTitulo(const QString& Titulo, const QString& Tipo);
// The variable entries with defaults ("&Desde(DiaActual)") as pairs of the
// entry without its default and the default's text, "DiaActual" as today.
QMap<QString, QString> ValoresPorDefecto(const QString& Sentencia);
// The neutral value of a variable's mark: "0", "1/1/1900" or empty.
QString ValorNeutro(QChar Marca);
// The company connection (opened when closed); nullptr without one.
fw::db::TDbConnection* ConexionEmpresa();
// The rows and columns of Origen, copied into Destino (opened).
void CopiarEnMemoria(fw::dataset::TDataSet& Origen, fw::dataset::TMemDataSet& Destino);
// A user's statement run once: a query's rows copied into Filas. It runs
// where it cannot write unless LecturaEscritura (only a process of a user
// with full right, or the console's data-modification mode, writes), with
// Valores bound to its variables in order ("|" after each, a list variable
// one value per item), and only when it is one statement.
struct TEjecucionUsuario {
    bool Correcta = false;
    bool EsConsulta = false;
    QString Motivo;
    QVariantList Parametros; // the values bound, in order
};
TEjecucionUsuario EjecutarSentenciaUsuario(fw::db::TDbConnection* Conexion, const QString& Sentencia,
                                           const QString& Valores, bool LecturaEscritura,
                                           fw::dataset::TMemDataSet* Filas);
// A variable's reference without its marks and line breaks.
QString SinMarcas(QString Referencia);
// Closes the window (its MDI frame when it has one) once the current event
// is done.
void CerrarVentanaMdi(QWidget* Form);
// Fields the user may not see get Tag 999, so that listings and exports
// leave them out as the grid does.
void MarcarCamposOcultos(fw::dataset::TDataSet& DataSet);

} // namespace fw::consultasUsuario
