#pragma once
// The print-control log CTRLIMPR: which documents were printed with which
// template, when and by whom. A printer or PDF run asks it before the first
// copy of a document and records the document once; a screen preview is not
// a print and neither asks nor records. The delete check of the data forms
// reads the same rows by control table and document key.
#include <QDateTime>
#include <QString>

namespace fw::db {
class TDbConnection;
}
namespace fw::dataset {
class TDataSet;
}

namespace fw::impresion {

// The control in force for the documents of a control table: the general
// setting ControlImpresionGeneral as it stands, or, for the settings
// beginning "Por Impreso", the control of the template whose document of
// that table was recorded last ("Por Defecto" there taking the value in
// parentheses of the general setting); "Ninguno" when nothing applies.
QString ControlImpresionEfectivo(const QString& NombreTabla);

// The document key: the values of the primary-key fields of the control
// table (of Temporal's own table when there is none), those Temporal has,
// as text, joined by "|". Empty when Temporal has none of them.
QString ClaveDocumentoImpreso(fw::dataset::TDataSet* Temporal, const QString& TablaControl);

// The last record of a template and a document, newest first.
struct TRegistroImpresion {
    bool Existe = false;
    QString ClaveRegistro;
    QDateTime Fecha;
    QDateTime Hora;
    QString CodigoUsuario;
};
TRegistroImpresion UltimaImpresion(fw::db::TDbConnection& Conexion, const QString& CodigoImpreso,
                                   const QString& ClaveRegistro);

// Records one print: the Id is the greatest plus one, taken again when
// another workstation took it meanwhile (a bounded number of times). False
// with the reason when the row could not be written.
bool RegistrarImpresion(fw::db::TDbConnection& Conexion, const QString& CodigoImpreso, const QString& NombreTabla,
                        const QString& ClaveRegistro, const QString& CodigoUsuario, const QDateTime& Momento,
                        QString& Motivo, int* IdGrabado = nullptr);

// The text that names a recorded print: "El documento actual N.… ya ha sido
// impreso el … a las hh:nn por el usuario …. ".
QString TextoDocumentoImpreso(const TRegistroImpresion& Registro);

} // namespace fw::impresion
