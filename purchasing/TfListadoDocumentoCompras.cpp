// The purchasing documents printed over templates: what the four share.
#include "purchasing/TfListadoDocumentoCompras.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Referencias.h"
#include "platform/dataset/DataSet.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "warehouse/TMDAlmacen.h"

#include <QComboBox>
#include <QLineEdit>

// ------------------------------------------------------------ creation

TfListadoDocumentoCompras::TfListadoDocumentoCompras(const QString& NombreForm, const QString& Titulo,
                                                     const QString& TipoDocumento, QWidget* Parent)
    : TfListadoDocumentos(NombreForm, Titulo, TipoDocumento, TAspecto(), Parent)
{
    // Set in the shared constructor, so a derived printout gets the standard keys without a call
    // of its own.
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

TfListadoDocumentoCompras::~TfListadoDocumentoCompras() = default;

// PrimerDiaAnio and UltimoDiaAnio write their dates through this, in the same regional form that
// DiasCompletos reads back.
QString TfListadoDocumentoCompras::TextoFecha(const QDate& Fecha)
{
    return fw::FechaRegional(Fecha);
}

// Returns two values, start first, to be bound in that order to the two placeholders of the date
// condition.
QVariantList TfListadoDocumentoCompras::DiasCompletos(const QLineEdit* Desde, const QLineEdit* Hasta)
{
    QDate desde, hasta;
    fw::LeerFechaRegional(Desde->text().trimmed(), desde);
    fw::LeerFechaRegional(Hasta->text().trimmed(), hasta);
    // The upper limit is exclusive: "31/3" typed in Hasta becomes 1 April at 00:00, so a document
    // dated 31 March at 18:45 still falls inside.
    return {QDateTime(desde, QTime(0, 0)), QDateTime(hasta.addDays(1), QTime(0, 0))};
}

QString TfListadoDocumentoCompras::PrimerDiaAnio()
{
    return TextoFecha(QDate(QDate::currentDate().year(), 1, 1));
}

QString TfListadoDocumentoCompras::UltimoDiaAnio()
{
    return TextoFecha(QDate(QDate::currentDate().year(), 12, 31));
}

// ------------------------------------------------------------ the tables

QString TfListadoDocumentoCompras::Membrete(const TFilaListado& Documento)
{
    return Membrete(Documento, SeparadorMembrete());
}

QString TfListadoDocumentoCompras::SeparadorMembrete()
{
    // The setting comes from the PARAGENE row with the lowest IdRegistro, whatever other rows
    // there are.
    return Fila({QStringLiteral("CaracterSeparadorCRLF")}, QStringLiteral("FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
                {})
        .Texto(QStringLiteral("CaracterSeparadorCRLF"));
}

QString TfListadoDocumentoCompras::Membrete(const TFilaListado& Documento, const QString& Separador)
{
    const QString crlf = QStringLiteral("\r\n");
    // An empty field still leaves its line break or space here; the replacement at the end closes
    // most of the gaps.
    QString membrete = Documento.Texto(QStringLiteral("Nombre")) + crlf + Documento.Texto(QStringLiteral("RazonSocial"))
                       + crlf + Documento.Texto(QStringLiteral("Direccion")) + crlf
                       + Documento.Texto(QStringLiteral("CodigoPostal")) + u' '
                       + Documento.Texto(QStringLiteral("Poblacion")) + crlf
                       + Documento.Texto(QStringLiteral("Provincia")) + u' ' + Documento.Texto(QStringLiteral("Pais"));
    // The check is needed because QString::replace with an empty search text matches at every
    // position and would put a line break between all the characters.
    if (!Separador.isEmpty())
        membrete.replace(Separador, crlf);
    // With only Direccion empty, two breaks in a row become one and no blank line prints. With
    // RazonSocial empty too there are three: the first two become one, the third stays, and one
    // blank line remains.
    membrete.replace(crlf + crlf, crlf);
    return membrete;
}

void TfListadoDocumentoCompras::AsignarDescripcionesCodigos(TZRBTable& Tabla, const TFilaListado& Documento)
{
    // Each description is looked up by the code held in the document's row, one query per code.
    Asignar(Tabla, QStringLiteral("DescripcionFPago"),
            Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM FPAGO WHERE Codigo = ?"),
                 {Documento.Entero(QStringLiteral("CodigoFPago"))})
                .Valor(QStringLiteral("Descripcion")));
    Asignar(Tabla, QStringLiteral("NombreTransporte"),
            Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"),
                 {Documento.Entero(QStringLiteral("CodigoTransporte"))})
                .Valor(QStringLiteral("Nombre")));
    // A table without DescripcionMoneda ends here: the currency query is spared, and
    // AbreviaturaMoneda is not written either.
    if (!Tabla.FindField(QStringLiteral("DescripcionMoneda")))
        return;
    // Both currency texts are read in one query. The abbreviation is optional, so it goes through
    // AsignarSiExiste.
    const TFilaListado moneda =
        Fila({QStringLiteral("Descripcion"), QStringLiteral("Abreviatura")},
             QStringLiteral("FROM MONEDA WHERE Codigo = ?"), {Documento.Entero(QStringLiteral("CodigoMoneda"))});
    Asignar(Tabla, QStringLiteral("DescripcionMoneda"), moneda.Valor(QStringLiteral("Descripcion")));
    AsignarSiExiste(Tabla, QStringLiteral("AbreviaturaMoneda"), moneda.Valor(QStringLiteral("Abreviatura")));
}

QString TfListadoDocumentoCompras::GamaControlLinea(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return QString();
    // The mark is looked for anywhere in the code, not just at its start. The numbers after "OF"
    // and "SEC" identify the operation; a part that is not a number becomes 0 through toInt.
    if (CodigoArticulo.contains(QLatin1String("OF:"))) {
        QString orden, secuencia;
        ParteReferencia(QStringLiteral("OF"), CodigoArticulo, orden);
        ParteReferencia(QStringLiteral("SEC"), CodigoArticulo, secuencia);
        return Fila({QStringLiteral("CodigoGama")},
                    QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {orden.trimmed().toInt(), secuencia.trimmed().toInt()})
            .Texto(QStringLiteral("CodigoGama"));
    }
    return Fila({QStringLiteral("CodigoGama")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
        .Texto(QStringLiteral("CodigoGama"));
}

bool TfListadoDocumentoCompras::CodigosAlternativos(int CodigoProveedor, const QString& CodigoArticulo,
                                                    QString& Alternativo, QString& Alternativo2)
{
    // Cleared before anything else, so that a false return never leaves the codes of a previous
    // line in the caller's variables.
    Alternativo.clear();
    Alternativo2.clear();
    const TFilaListado articulo = Fila({QStringLiteral("Codigo"), QStringLiteral("CodigoAlternativo")},
                                       QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
    // Asking whether the row has Codigo tells a missing article from an existing one whose
    // alternative code is empty.
    if (CodigoArticulo.isEmpty() || !articulo.Contiene(QStringLiteral("Codigo")))
        return false;
    // The supplier's own code is tried first, and only when the warehouse module exists; without
    // it the article's code is used directly.
    if (MDAlmacen) {
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
            CodigoProveedor, CodigoArticulo, QStringLiteral("CodigoAlternativo"), 1);
        if (e && !e->isEmpty())
            Alternativo = e->first().toString();
    }
    if (Alternativo.isEmpty())
        Alternativo = articulo.Texto(QStringLiteral("CodigoAlternativo"));
    // For article "A100" with no alternative code anywhere, Alternativo stays empty and
    // Alternativo2 is "A100". If the supplier calls it "X7", both are "X7".
    Alternativo2 = Alternativo.isEmpty() ? CodigoArticulo : Alternativo;
    return true;
}
