// The shared part of the EDI export windows.
#include "shipping/edi-export/ExportacionEDI.h"

#include "common/services/PlataformaDocumentos.h"
#include "edi/gaianet/IntercambioGaiaNet.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"

#include <QFileInfo>

namespace fw::edi_export {

// With first number 100 and note 101, "DESADV_100_x.EDI" becomes "DESADV_101_x.EDI", even in a run
// of one document. Without that mark, "salida.EDI" and 7 give "salida_7.EDI" when there are
// several documents.
QString ArchivoDocumento(const QString& Propuesto, const QString& PrimerNumero, int Numero, bool VariosDocumentos)
{
    const QString numero = QString::number(Numero);
    const QFileInfo info(Propuesto);
    const QString nombre = info.fileName();
    // Cut from the text as typed, so the folder keeps its own separators. The mark is searched in
    // the file name only, and a folder holding "_100_" stays as it is.
    const QString carpeta = Propuesto.left(Propuesto.size() - nombre.size());
    const QString marca = u'_' + PrimerNumero.trimmed() + u'_';
    // An empty number would make the mark "__" and match a double underscore in the name.
    if (!PrimerNumero.trimmed().isEmpty()) {
        const qsizetype i = nombre.indexOf(marca);
        if (i >= 0)
            return carpeta + nombre.left(i) + u'_' + numero + u'_' + nombre.mid(i + marca.size());
    }
    if (!VariosDocumentos)
        return Propuesto;
    const qsizetype punto = nombre.lastIndexOf(u'.');
    // No dot, or only a leading one as in ".EDI": there is no extension to keep, so the number
    // goes at the end.
    if (punto <= 0)
        return Propuesto + u'_' + numero;
    return carpeta + nombre.left(punto) + u'_' + numero + nombre.mid(punto);
}

QString CarpetaConSeparador(const QString& Carpeta)
{
    // An empty setting stays empty: adding "/" would turn it into the root folder.
    if (Carpeta.isEmpty() || Carpeta.endsWith(u'/') || Carpeta.endsWith(u'\\'))
        return Carpeta;
    return Carpeta + u'/';
}

void TInformeExportacion::Generado(const QString& Documento, int Numero, const QString& Archivo)
{
    ++fGenerados;
    fLineas << QStringLiteral("%1 %2: Generado %3").arg(Documento).arg(Numero).arg(Archivo);
}

void TInformeExportacion::Fallo(const QString& Documento, int Numero, const QString& Motivo)
{
    fFallos = true;
    // Motivo is put in last, so a "%1" inside it stays as text and is not filled as a place mark.
    fLineas << QStringLiteral("%1 %2: %3").arg(Documento).arg(Numero).arg(Motivo);
}

void TInformeExportacion::Mostrar() const
{
    if (fLineas.isEmpty())
        return;
    if (fFallos)
        MensajeAviso(Texto());
    else
        MensajeInformacion(Texto());
}

bool DatosCliente(int CodigoCliente, QString& Nombre, QString& CIF)
{
    // Cleared first: callers that ignore the result read empty texts when there is no connection
    // or no such customer.
    Nombre.clear();
    CIF.clear();
    bool hay = false;
    if (fw::db::TDbConnection* c = TMDOdette::Conexion())
        c->ReadRows(QStringLiteral("SELECT Nombre, CIF FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente}, 2,
                    [&](const QVariant* v) {
                        hay = true;
                        Nombre = v[0].toString();
                        CIF = v[1].toString();
                    });
    return hay;
}

QString ReceptorPlataforma(int CodigoCliente)
{
    QString buzon;
    ValorParametro(QStringLiteral("BuzonGNE"), TMDOdette::LeerCadenaConexionEDI(CodigoCliente), buzon);
    if (!buzon.trimmed().isEmpty())
        return buzon.trimmed();
    QString nombre, cif;
    DatosCliente(CodigoCliente, nombre, cif);
    return cif;
}

QString EnviarArchivoPlataforma(int CodigoCliente, const QString& Archivo)
{
    // An EDI file carries its own dates and numbers: the manifest names only
    // the protocol and the receiver.
    QString manifiesto;
    if (!TMDOdette::GenerarManifiestoGaiaNet(QStringLiteral("EDI_EDIVERSA"), Archivo, manifiesto, QString(), QString(),
                                             QString(), QString(), ReceptorPlataforma(CodigoCliente)))
        return QString(); // the manifest's copies could not be written, and the user has been told why
    QString motivo;
    // A return of 0 means refusal. Since an empty result tells the caller that the file went, a
    // refusal without a reason gets a text of its own.
    if (TMDOdette::EnviarDocumentoGaiaNetSilencioso(Archivo, manifiesto, motivo) == 0)
        return motivo.isEmpty() ? QStringLiteral("Error: La plataforma Gaia Net no ha aceptado el documento.") : motivo;
    return QString();
}

} // namespace fw::edi_export
