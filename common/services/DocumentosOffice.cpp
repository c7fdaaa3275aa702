/*
 * Joins the platform's conversion, printing, signing and certificate services with the program's
 * settings and its messages to the user. The services answer true or false and leave the reason in
 * a text; the routines that fill, print and sign show it in a warning, while the signature check
 * returns it to the caller. Opening a Word document runs the filling first and goes no further if
 * that fails. The two routines for PDF settings share one INI file and one way of choosing its
 * section, so what one writes the other finds. Little is kept between calls: the state lives in
 * the files, the settings and the data module.
 */
#include "common/services/DocumentosOffice.h"

#include "data/ConfiguracionPrograma.h"
#include "data/SecretosCifrados.h"
#include "data/ServiciosCorreo.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/FirmaPDF.h"
#include "platform/services/TbcZRBPDFCreator.h"
#include "platform/services/VerificacionFirmas.h"
#include "printing/DocumentoWord.h"
#include "printing/TrabajosImpresion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace DocumentosOffice {

namespace {

const QString kMotivoFirma = QStringLiteral("Se ha producido un error al firmar el archivo PDF. Motivo: ");

// Gives an empty text when the parameter table is missing, closed or empty, or lacks the field, so
// a caller has just one case to treat as "not set".
QString ParametroGeneralOffice(const QString& Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

// The user's settings file of the PDF output, made when missing.
QString ArchivoConfigPDF()
{
    const QString carpeta = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                .filePath(QStringLiteral("fornwix"));
    QDir().mkpath(carpeta);
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("ConfiguracionPDF.ini"));
    // The empty file is made beforehand so that it can be limited to its owner before any setting
    // is written. An existing file keeps the permissions it has.
    if (!QFile::exists(archivo)) {
        QFile f(archivo);
        if (f.open(QIODevice::WriteOnly))
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return archivo;
}

// The detached signature kept beside a document, if there is one.
QString FirmaSeparada(const QString& PathDocumento)
{
    const QFileInfo info(PathDocumento);
    const QString sinExtension = QDir(info.path()).filePath(info.completeBaseName());
    // The order decides when several exist. For "/d/a.pdf" it is "/d/a.pdf.p7s", "/d/a.pdf.sig",
    // "/d/a.p7s", "/d/a.sig". The document's own path is left out, since for "/d/a.sig" the last
    // candidate is that very file.
    for (const QString& candidato :
         {PathDocumento + QStringLiteral(".p7s"), PathDocumento + QStringLiteral(".sig"),
          sinExtension + QStringLiteral(".p7s"), sinExtension + QStringLiteral(".sig")})
        if (candidato != PathDocumento && QFileInfo(candidato).isFile())
            return candidato;
    return QString();
}

// The result is used as a section name in the file of ArchivoConfigPDF, although its default has
// the form of a registry path. Reading and writing must both take it from here, or they would look
// in different sections.
QString ClaveConfigPDF(const QString& ClaveRegistro)
{
    if (!ClaveRegistro.trimmed().isEmpty())
        return ClaveRegistro.trimmed();
    const QString ini = TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("ClaveRegistroPDFCreator"), QString());
    return ini.isEmpty() ? QStringLiteral("HKEY_CURRENT_USER\\Software\\PDFCreator\\Program") : ini;
}

} // namespace

bool ReemplazarValoresDocumentoWord(const QString& PathDocumento, const QString& Valores)
{
    QString docx, motivo;
    // The replacement runs only once there is a .docx to work on. Both steps write to the same
    // motivo, so the warning gives the reason of whichever failed.
    if (!fw::impresion::AsegurarDocx(PathDocumento, docx, motivo)
        || !fw::impresion::ReemplazarCamposDocx(docx, fw::impresion::ValoresDesdeLineas(Valores), motivo)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible modificar el documento! Motivo: ") + motivo);
        return false;
    }
    // The paths differ when the work was done on a converted copy; the result must then be written
    // back over the caller's document.
    if (docx != PathDocumento) {
        // Back into the format the caller keeps.
        fw::services::TbcZRBPDFCreator creador;
        // The target format is the extension of the caller's document in lower case: "carta.DOC"
        // is converted to "doc".
        const bool ok = creador.ConvertirDocumento(docx, QFileInfo(PathDocumento).suffix().toLower(), PathDocumento,
                                                   motivo);
        // Removed before the result is looked at, so the intermediate copy does not stay behind
        // when the conversion fails.
        QFile::remove(docx);
        if (!ok) {
            MensajeAviso(QStringLiteral("¡No ha sido posible modificar el documento! Motivo: ") + motivo);
            return false;
        }
    }
    return true;
}

bool AbrirDocumentoWord(const QString& PathDocumento, const QString& Valores)
{
    // With blank values the document is opened as it is, without passing through the replacement.
    if (!Valores.trimmed().isEmpty() && !ReemplazarValoresDocumentoWord(PathDocumento, Valores))
        return false;
    PuertaPantallas().AbrirArchivo(PathDocumento);
    QString respuesta;
    // The user's answer decides the result, not whether the document was really changed; any
    // answer but "SI" counts as not finished.
    MensajeConfirmacion(QStringLiteral("Modifique el documento y guárdelo. ¿Ha terminado y desea guardarlo?"),
                        QStringLiteral("SI"), respuesta);
    return respuesta == QLatin1String("SI");
}

bool ImprimirDocumentoExt(const QString& PathDocumento, const QString& NombreImpresora, const QString& TipoDocumento)
{
    // The caller's type decides, not the file's extension; blanks and capitals do not matter, so "
    // pdf " is taken as "PDF".
    const QString tipo = TipoDocumento.trimmed().toUpper();
    if (tipo != QLatin1String("DOC") && tipo != QLatin1String("PDF"))
        return false; // nothing else is printed
    QString motivo;
    if (!ImprimirDocumentoExterno(PathDocumento, NombreImpresora, tipo, motivo)) {
        MensajeAviso(QStringLiteral("¡Error Imprimiendo!. Motivo: ") + motivo);
        return false;
    }
    return true;
}

// Settles the position of the signature, then finds the certificate and only then signs. A failure
// in either of the last two steps ends in the same warning.
bool FirmarPDF(const QString& PathPDFOrigen, const QString& PathPDFDestino)
{
    // x, y, width, height; what is missing or not a number as said.
    const double defecto[4] = {20, 0, 100, 100};
    double p[4];
    // Commas separate the numbers, so decimals need a point: "10,5" is two values. An empty or
    // missing part takes its default, but one that is not a number becomes 0. For example
    // ",10,abc" gives 20, 10, 0, 100.
    const QStringList partes = ParametroGeneralOffice(QStringLiteral("PosicionCertificadoFirma")).split(u',');
    for (int i = 0; i < 4; ++i) {
        if (i < partes.size() && !partes.at(i).trimmed().isEmpty()) {
            bool ok = false;
            const double v = partes.at(i).trimmed().toDouble(&ok);
            p[i] = ok ? v : 0;
        } else {
            p[i] = defecto[i];
        }
    }
    QString motivo;
    fw::services::TCertificadoAlmacen certificado;
    const QString huella = TServiciosCorreo::GetHuellaDigitalCertificadoFirmaElectronica();
    // The certificate of the thumbprint: from the PKCS#12 file the settings
    // name (its password kept encrypted, decrypted only here), else from
    // the user's store.
    const QString archivoP12 = TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                                                 QStringLiteral("ArchivoCertificadoFirmaPDF"), QString());
    bool ok = false;
    if (!archivoP12.isEmpty()) {
        // The import goes to a certificate store inside a temporary folder, not to the user's own.
        // The folder is deleted when this block ends.
        QTemporaryDir privada;
        const QString clave = DescifrarSecreto(TModuloDatos::LeerValorArchivoINI(
            QString(), QStringLiteral("Configuración"), QStringLiteral("ClaveCertificadoFirmaPDF"), QString()));
        const fw::services::TAlmacenCertificados almacen(QDir(privada.path()).filePath(QStringLiteral("c")));
        QString huellaArchivo;
        // Each step needs the former one: a usable folder, the imported file, then the search. The
        // search goes by the thumbprint of the settings, not by the one the import returns in
        // huellaArchivo.
        ok = privada.isValid() && almacen.ImportarPkcs12(archivoP12, clave, huellaArchivo, motivo)
             && almacen.Buscar(huella, certificado, motivo);
    } else {
        ok = fw::services::TAlmacenCertificados().Buscar(huella, certificado, motivo);
    }
    // Without a certificate the signing is not even tried, so the destination is not written.
    if (!ok || !fw::services::FirmarArchivoPDF(PathPDFOrigen, PathPDFDestino, certificado.Pem,
                                                QRectF(p[0], p[1], p[2], p[3]), motivo)) {
        MensajeAviso(kMotivoFirma + motivo);
        return false;
    }
    return true;
}

bool VerificarFirmaElectronica(const QString& PathDocumento, QString& DatosFirma)
{
    // A CMS file (.p7m) holds the signed content; any other document is
    // signed by the detached signature kept beside it (".p7s" or ".sig"
    // after its whole name, or in place of its extension) when there is
    // one, else a PDF carries its own signatures and an XML document its
    // XML signatures.
    QString motivo;
    bool ok = false;
    QFile f(PathDocumento);
    QByteArray inicio;
    // The start of the file is enough to tell a PDF from an XML document. If it cannot be opened,
    // inicio stays empty and matches neither.
    if (f.open(QIODevice::ReadOnly))
        inicio = f.read(1024);
    f.close();
    // An XML document may begin with a UTF-8 byte order mark or blanks; both are taken off so that
    // its first character is "<". The PDF test below uses the untouched bytes.
    const QByteArray texto = inicio.startsWith("\xEF\xBB\xBF") ? inicio.mid(3).trimmed() : inicio.trimmed();
    // The first branch that applies is the only one run, so the order matters: a PDF with a
    // detached signature beside it is judged by that signature alone, and the ones inside it are
    // not read.
    if (!f.exists()) {
        motivo = QStringLiteral("No se encuentra el archivo: ") + PathDocumento;
    } else if (fw::services::EsFirmaCMS(PathDocumento)) {
        ok = fw::services::VerificarFirmaCMSEnvolvente(PathDocumento, DatosFirma, motivo);
    } else if (const QString separada = FirmaSeparada(PathDocumento); !separada.isEmpty()) {
        ok = fw::services::VerificarFirmaCMSSeparada(PathDocumento, separada, DatosFirma, motivo);
    } else if (inicio.startsWith("%PDF")) {
        ok = fw::services::VerificarFirmasPDF(PathDocumento, DatosFirma, motivo);
    } else if (texto.startsWith('<')) {
        ok = fw::services::VerificarFirmasXML(PathDocumento, DatosFirma, motivo);
    } else {
        motivo = QStringLiteral("El documento no está firmado.");
    }
    if (!ok) {
        // Replaces whatever the check may have written, so after a false result the text is the
        // reason and not data of a signature.
        DatosFirma = motivo;
        return false;
    }
    return true;
}

QString GetTextFromWordDocument(const QString& FullPathDocumento)
{
    // Qt replaces the X's with random characters, so each call has a folder of its own, deleted
    // with the converted file on return. The system's temporary folder is used when the program
    // has none configured.
    QTemporaryDir carpeta(QDir(ConfiguracionPrograma().DirectorioTemporal().isEmpty()
                                   ? QDir::tempPath()
                                   : ConfiguracionPrograma().DirectorioTemporal())
                              .filePath(QStringLiteral("texto-XXXXXX")));
    if (!carpeta.isValid())
        return QString();
    const QString txt = QDir(carpeta.path()).filePath(QFileInfo(FullPathDocumento).completeBaseName() + ".txt");
    fw::services::TbcZRBPDFCreator creador;
    QString motivo;
    // The conversion is asked for UTF-8 because the bytes are decoded as UTF-8 below; the two must
    // change together.
    if (!creador.ConvertirDocumento(FullPathDocumento, QStringLiteral("txt:Text (encoded):UTF8"), txt, motivo))
        return QString();
    QFile f(txt);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString texto = QString::fromUtf8(f.readAll());
    // A leading U+FEFF is a byte order mark and no part of the document's text.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

QString GetConfigPDFCreator(const QString& Opciones, const QString& ClaveRegistro)
{
    const QString archivo = ArchivoConfigPDF();
    const QString clave = ClaveConfigPDF(ClaveRegistro);
    QStringList lineas;
    for (const QString& n : Opciones.split(u',', Qt::SkipEmptyParts)) {
        const QString nombre = n.trimmed();
        // A name with nothing stored still gives its line, as "Nombre=". Handed back to
        // SetConfigPDFCreator, such a line is skipped and changes nothing.
        lineas << nombre + u'=' + TModuloDatos::LeerValorArchivoINI(archivo, clave, nombre, QString());
    }
    return lineas.join(QStringLiteral("\r\n"));
}

bool SetConfigPDFCreator(const QString& Opciones, const QString& ClaveRegistro)
{
    const QString archivo = ArchivoConfigPDF();
    const QString clave = ClaveConfigPDF(ClaveRegistro);
    QString texto = Opciones;
    // Both line endings are accepted this way; otherwise a value from a CR LF text would be stored
    // with a trailing CR.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& l : texto.split(u'\n')) {
        const qsizetype igual = l.indexOf(u'=');
        // Skips lines without "=", without a name or without a value, so a stored setting cannot
        // be emptied from here. Only the first "=" separates: "A=b=c" stores "b=c" under "A".
        if (igual <= 0 || l.mid(igual + 1).isEmpty())
            continue;
        // Each line is stored on its own, so after one that fails, and is reported, the rest are
        // still tried.
        try {
            TModuloDatos::GrabarValorArchivoINI(archivo, clave, l.left(igual).trimmed(), l.mid(igual + 1));
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("Error creando la clave ") + clave + QStringLiteral(" en el registro de Windows."));
        }
    }
    return true;
}

} // namespace DocumentosOffice
