// The invoice's TicketBAI document signed, validated against the
// published schema and stored with its invoice (GenerarYFirmarTicketBAI),
// and values read back from what is stored.
#include "tax/ticketbai/TMDTicketBAI.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/services/TbcFirmas.h"
#include "platform/services/TbcUtilidades.h"
#include "sales/TMDFacturacion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace firmaTicketBAI {

const QString kErrorFirmaNoConfigurada = QStringLiteral("Error: ¡No se ha configurado el certificado de firma!");
const QString kErrorYaEnviada = QStringLiteral("Error: La factura ya ha sido enviada a la Hacienda Foral.");
const QString kErrorSinArchivoFirma = QStringLiteral("Error: ¡No existe el archivo de firma!");
const QString kErrorLibreria = QStringLiteral("Error: ¡Usted no tiene registrada la libreria TalvenERPnet26 VuRA.DLL!");
const QString kErrorGuardar = QStringLiteral("Error: No ha sido posible guardar el documento TicketBAI de la factura ");

// The working files of one generation, removed when it ends.
class TArchivosTrabajo {
public:
    // Only names are made here, no file. The GUID gives each object its own pair, so two runs for
    // the same invoice cannot overwrite each other's files.
    explicit TArchivosTrabajo(qlonglong Numero)
    {
        QString guid;
        NuevoGUID(guid);
        fSinFirmar = QDir(ConfiguracionPrograma().DirectorioTemporal())
                         .filePath(guid + u'_' + QString::number(Numero) + QStringLiteral(".xml"));
        // Taken from the signer's own naming rule, so that the result of Firmar is looked for
        // where the signer puts it.
        fFirmado = fw::services::TbcTicketBAI::ArchivoFirmado(fSinFirmar);
    }
    // Runs on every way out of the scope that owns the object. Removing a file that was never
    // written just returns false, so early failures need no special case.
    ~TArchivosTrabajo()
    {
        QFile::remove(fSinFirmar);
        QFile::remove(fFirmado);
    }
    // Not copyable, because the copy's destructor would delete files the other object still uses.
    TArchivosTrabajo(const TArchivosTrabajo&) = delete;
    TArchivosTrabajo& operator=(const TArchivosTrabajo&) = delete;
    const QString& SinFirmar() const { return fSinFirmar; }
    const QString& Firmado() const { return fFirmado; }

private:
    QString fSinFirmar, fFirmado;
};

// An existing file is emptied first. The count is compared in bytes, not characters, since an
// accented letter takes two bytes in UTF-8; a short write therefore counts as a failure.
bool Escribir(const QString& Archivo, const QString& Texto)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = Texto.toUtf8();
    return f.write(bytes) == bytes.size();
}

// On failure Texto keeps what it held. An empty file is a success with an empty text.
bool Leer(const QString& Archivo, QString& Texto)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Texto = QString::fromUtf8(f.readAll());
    return true;
}

// The kept copy of a refused document: "TBAI_" + number + ".xml" in the
// temporary folder.
QString CopiaRechazada(qlonglong Numero)
{
    return QDir(ConfiguracionPrograma().DirectorioTemporal())
        .filePath(QStringLiteral("TBAI_") + QString::number(Numero) + QStringLiteral(".xml"));
}

// Also false when there is no ModuloDatos, so callers report one and the same storing error.
bool Guardar(qlonglong Numero, const QString& Archivo, const QString& Texto)
{
    return ModuloDatos
           && ModuloDatos->SetArchivoEnBLOBTAB(QStringLiteral("FACTURA"), QString::number(Numero),
                                               QStringLiteral("TBAI"), QStringLiteral("XML"), Archivo,
                                               QStringLiteral("TBAI_") + QString::number(Numero), Texto);
}

} // namespace firmaTicketBAI

namespace TMDTicketBAI {

using namespace firmaTicketBAI;

// The comparison is exact, so the caller trims the name first. An empty or unknown function counts
// as chained.
bool EsSerieEncadenada(const QString& FuncionSerie)
{
    return FuncionSerie != QLatin1String("Facturas de Terceros") && FuncionSerie != QLatin1String("Facturas Proforma")
           && FuncionSerie != QLatin1String("Facturas sin Encadenamiento");
}

QString ValorFirma(const QString& Documento)
{
    // The lazy group stops at the first closing element, the dot matches line breaks because the
    // value may span several lines, and the word boundary keeps longer element names that merely
    // begin alike from matching.
    static const QRegularExpression valor(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?SignatureValue\\b[^>]*>(.*?)</(?:[A-Za-z_][\\w.-]*:)?SignatureValue>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = valor.match(Documento);
    if (!m.hasMatch())
        return QString();
    QString texto = m.captured(1);
    // Line breaks and blanks inside the value go, so they use up none of the characters that later
    // cuts keep: 100 for FACTURA, 13 for the identifier.
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    return texto;
}

// Works through files: the XML is written unsigned, signed into a second file, read back, and that
// same signed file is validated. Storing is left to the caller.
QString FirmarYValidarTicketBAI(const QString& Xml, const QString& Esquema, qlonglong NumeroFactura,
                                QString& Firmado)
{
    // Emptied first, so that every failing return leaves no signed text behind.
    Firmado.clear();
    const QString huella = ModuloDatos ? ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica().trimmed()
                                       : QString();
    // An unsigned document is never a TicketBAI invoice.
    if (huella.isEmpty())
        return kErrorFirmaNoConfigurada;
    // From here on each return also removes the working files.
    TArchivosTrabajo archivos(NumeroFactura);
    if (!Escribir(archivos.SinFirmar(), Xml))
        return QStringLiteral("Error: No ha sido posible escribir el archivo ") + archivos.SinFirmar();
    // An exception from creating the signer or from signing ends as the library error, while a
    // refusal that the signer reports itself keeps its own text.
    try {
        QString error;
        fw::services::TbcTicketBAI firmante;
        if (!firmante.Firmar(archivos.SinFirmar(), huella,
                             ModuloDatos->GetTipoUbicacionCertificadoFirmaElectronica(),
                             GetValorConfiguracionTBAI(QStringLiteral("URLPoliticaFirma"), true),
                             GetValorConfiguracionTBAI(QStringLiteral("HashPoliticaFirma"), true), error))
            return QStringLiteral("Error: ") + error;
    } catch (const std::exception&) {
        return kErrorLibreria;
    }
    QString firmado;
    if (!Leer(archivos.Firmado(), firmado))
        return kErrorSinArchivoFirma;
    // An empty answer means that the schema accepts the document; anything else is the reason for
    // the refusal.
    const QString respuesta =
        fw::services::TbcUtilidades().ValidarXMLConEsquema(archivos.Firmado(), Esquema, CarpetaEsquemasXSD());
    if (!respuesta.isEmpty()) {
        const QString copia = CopiaRechazada(NumeroFactura);
        // QFile::copy does not overwrite, so the copy of an earlier refusal has to go first. The
        // copying must happen before archivos is destroyed, which deletes the signed file.
        QFile::remove(copia);
        QFile::copy(archivos.Firmado(), copia);
        return QStringLiteral("Error: ") + respuesta;
    }
    Firmado = firmado;
    return QString();
}

// Checks whether the invoice takes part at all, builds the XML, signs it or takes the demo road,
// stores the document, and updates FACTURA last. Callers cannot tell from an empty Resultado
// whether a document was made or nothing had to be done.
void GenerarYFirmarTicketBAI(qlonglong NumeroFactura, QString& Resultado)
{
    Resultado.clear();
    // Must live until the end of the function, so that the version, the signing policy and the
    // other lookups come from one reading.
    const TLecturaConfiguracionTBAI lectura;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || !ModuloDatos || TMDFacturacion::ParametroGeneral("TieneTicketBAI") != QLatin1String("SI"))
        return;
    const int serie = ModuloDatos->GetSerie(static_cast<int>(NumeroFactura), QStringLiteral("Facturas"));
    if (!EsSerieEncadenada(ModuloDatos->GetFuncionSerie(serie).trimmed()))
        return;
    // What the tax authority has received stays as it was sent.
    const QString situacion =
        c->Scalar(QStringLiteral("SELECT SituacionTBAI FROM FACTURA WHERE NumeroFactura = ?"), {NumeroFactura})
            .toString()
            .trimmed();
    // Only the beginning is compared, so whatever follows the hyphen blocks the regeneration too.
    // Other states, such as Pendiente, let the document be built again.
    if (situacion.startsWith(QLatin1String("Enviado-")) || situacion.startsWith(QLatin1String("Anulado-"))) {
        Resultado = kErrorYaEnviada;
        return;
    }
    QString version = GetValorConfiguracionTBAI(QStringLiteral("Version"), true);
    if (version.isEmpty())
        version = QStringLiteral("1.2");

    QString xml;
    // The XML text doubles as the error channel: a text beginning with Error: is passed on, and an
    // empty one ends quietly.
    GenerarXMLTicketBAI(NumeroFactura, xml);
    if (xml.startsWith(QLatin1String("Error:"))) {
        Resultado = xml;
        return;
    }
    if (xml.isEmpty())
        return;

    QString documento, firma;
    if (EsModoDemoTBAI()) {
        // Demonstration: stored unsigned, and never sent.
        TArchivosTrabajo archivos(NumeroFactura);
        if (!Escribir(archivos.SinFirmar(), xml) || !Guardar(NumeroFactura, archivos.SinFirmar(), xml)) {
            Resultado = kErrorGuardar + QString::number(NumeroFactura) + u'.';
            return;
        }
        // A fixed text stands in for the signature. It must not be empty, or GetIdentificadorTBAI
        // would return false; its 13 characters exactly fill the signature part of the identifier.
        firma = QStringLiteral("TicketBAIDemo");
    } else {
        // Resultado is empty after success, and it stays so unless storing or the update fails.
        Resultado = FirmarYValidarTicketBAI(xml, EsquemaTicketBAI(version), NumeroFactura, documento);
        if (!Resultado.isEmpty())
            return;
        // The earlier document is replaced only now, by one signed and valid.
        TArchivosTrabajo archivos(NumeroFactura);
        // The files used for signing are already gone, so the signed text is written again under a
        // new name for storing.
        if (!Escribir(archivos.Firmado(), documento) || !Guardar(NumeroFactura, archivos.Firmado(), documento)) {
            Resultado = kErrorGuardar + QString::number(NumeroFactura) + u'.';
            return;
        }
        firma = ValorFirma(documento).left(100);
    }
    // Comes after the storing, so a document that could not be stored leaves the earlier signature
    // and state in FACTURA untouched.
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE FACTURA SET FirmaFactura = ?, SituacionTBAI = 'Pendiente' WHERE NumeroFactura = ?"),
                {firma, NumeroFactura});
    if (!r.Ok())
        Resultado = QStringLiteral("Error: ") + r.Error.Text;
}

// A missing connection and a missing row give the same error text, so callers must test for the
// Error: beginning before they use the value.
QString GetValorXMLFactura(const QString& IdObjeto, qlonglong NumeroFactura, const QString& Inicio,
                           const QString& Fin)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    QByteArray documento;
    bool hay = false;
    if (c)
        c->ReadRows(QStringLiteral("SELECT Objeto FROM BLOBTAB WHERE NombreTabla = 'FACTURA' AND ClaveTabla = ? AND "
                                   "IdObjeto = ?"),
                    {QString::number(NumeroFactura), IdObjeto}, 1, [&](const QVariant* v) {
                        hay = true;
                        documento = v[0].toByteArray();
                    });
    if (!hay)
        return QStringLiteral("Error: No ha sido posible cargar el archivo. Motivo: No existe el documento ") + IdObjeto
               + QStringLiteral(" de la factura ") + QString::number(NumeroFactura) + u'.';
    QString valor;
    TextoEntre(QString::fromUtf8(documento), Inicio, Fin, valor);
    return valor;
}

} // namespace TMDTicketBAI
