// The labels a carrier returns: written to the private temporary folder,
// kept with the delivery note in BLOBTAB, printed on the label printer and
// deleted. A failure after the carrier accepted is a warning: the shipment
// stands.
#include "shipping/carriers/TMDServiciosWeb.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Sistema.h"
#include "platform/db/DbConnection.h"
#include "printing/SalidaRaw.h"
#include "printing/TrabajosImpresion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace tmdServiciosWebEtiquetas {

// The extension of a label kind.
QString ExtensionEtiqueta(const QString& Tipo)
{
    // The kind is compared in upper case, so "pdf" and "PDF" both give ".PDF".
    const QString t = Tipo.toUpper();
    if (t == QLatin1String("PDF") || t == QLatin1String("GIF") || t == QLatin1String("PNG"))
        return u'.' + t;
    // Every other kind, an empty one included, counts as printer text, which GuardarEtiqueta sends
    // raw.
    return QStringLiteral(".TXT");
}

} // namespace tmdServiciosWebEtiquetas

using namespace tmdServiciosWebEtiquetas;

// Returns a reference to the one value all calls share, so assigning to the result changes the
// wait of later labels. The unit is milliseconds.
int& TMDServiciosWeb::EsperaEtiquetaMs()
{
    static int espera = 1000;
    return espera;
}

int TMDServiciosWeb::CopiasEtiqueta(const QString& CfgServicioWeb)
{
    bool ok = false;
    // A missing or non-numeric setting leaves ok false and gives one copy. A written "0" is a
    // valid number and stays 0, which GuardarEtiqueta takes as "do not print".
    const int copias = ValorConfiguracion(CfgServicioWeb, QStringLiteral("Copias")).trimmed().toInt(&ok);
    return ok ? copias : 1;
}

QString TMDServiciosWeb::GetImpresoraEtiquetas(const QString& CfgServicioWeb, int NumeroAlbaran)
{
    // Stays empty when there is no connection or no such delivery note; the key looked up below
    // then ends at its underscore.
    QString codigo;
    if (fw::db::TDbConnection* c = Conexion())
        c->ReadRows(QStringLiteral("SELECT CodigoTransporte FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran},
                    1, [&](const QVariant* v) { codigo = QString::number(v[0].toInt()); });
    // The user's own printer for this carrier first (per system user of the
    // workstation), else the carrier's.
    const QString propia = TModuloDatos::LeerValorArchivoINI(
        QString(), QStringLiteral("Configuración ") + GetUsuarioWindows(),
        QStringLiteral("ImpresoraEtiquetasTransportista_") + codigo, QString());
    // The result may be empty when neither place names a printer; ImprimirEtiquetaImagen then asks
    // the user.
    return propia.isEmpty() ? ValorConfiguracion(CfgServicioWeb, QStringLiteral("Impresora")) : propia;
}

bool TMDServiciosWeb::ImprimirEtiquetaTexto(const QByteArray& Texto, const QString& Impresora, QString& Motivo)
{
    // A printer language goes byte for byte: no driver, no line-end change.
    const std::unique_ptr<ISalidaRaw> salida = CrearSalidaRaw(Impresora);
    // The unique_ptr owns the output, so each return below also releases it.
    if (!salida || !salida->Abrir(Impresora, QStringLiteral("Etiqueta"))) {
        Motivo = QStringLiteral("¡Error Imprimiendo!. Motivo: no se puede abrir la impresora ") + Impresora;
        return false;
    }
    // The data goes in pieces of at most 65535 bytes: 150000 bytes are sent as 65535, 65535 and
    // 18930. The order of the pieces must hold, since the printer reads them as one stream.
    for (qsizetype i = 0; i < Texto.size(); i += 65535)
        if (!salida->Enviar(Texto.mid(i, 65535))) {
            // The job is closed even though it failed; the result of closing is ignored because
            // the refused data is already the reason to report.
            salida->Cerrar();
            Motivo = QStringLiteral("¡Error Imprimiendo!. Motivo: la impresora ") + Impresora
                     + QStringLiteral(" no acepta los datos");
            return false;
        }
    // A job that cannot be closed counts as not printed, even if every piece was accepted.
    if (!salida->Cerrar()) {
        Motivo = QStringLiteral("¡Error Imprimiendo!. Motivo: no se puede cerrar el trabajo");
        return false;
    }
    return true;
}

bool TMDServiciosWeb::ImprimirEtiquetaPDF(const QString& Archivo, const QString& Impresora, QString& Motivo)
{
    ITrabajosImpresion* trabajos = TrabajosImpresion();
    if (!trabajos) {
        Motivo = QStringLiteral("No hay servicio de impresión");
        return false;
    }
    return trabajos->ImprimirArchivo(Impresora, Archivo, QFileInfo(Archivo).fileName(), Motivo);
}

bool TMDServiciosWeb::ImprimirEtiquetaImagen(const QString& Archivo, const QString& Impresora, QString& Motivo)
{
    QImageReader lector(Archivo);
    const QImage imagen = lector.read();
    // A missing file, an unknown format and damaged data all end up here as a null image.
    if (imagen.isNull()) {
        Motivo = QStringLiteral("No se puede leer la imagen ") + QFileInfo(Archivo).fileName();
        return false;
    }
    QPrinter impresora(QPrinter::HighResolution);
    // A configured printer is used without asking. If the system does not know the name, the
    // QPrinter keeps the printer it was created with.
    if (!Impresora.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(Impresora);
        if (!info.isNull())
            impresora.setPrinterName(info.printerName());
    } else if (!PuertaPantallas().DialogoImpresion(impresora, 1)) {
        // With several copies and no printer name, GuardarEtiqueta calls this once per copy, so
        // the dialog comes up for each of them.
        return true; // the user cancelled: nothing printed, nothing wrong
    }
    // Declared after the printer so that it is destroyed first: a painter must not outlive the
    // device it draws on.
    QPainter pintor;
    if (!pintor.begin(&impresora)) {
        Motivo = QStringLiteral("No se puede iniciar la impresión en ") + impresora.printerName();
        return false;
    }
    // The label at its natural size (its own resolution) at the top left.
    const double escala =
        imagen.dotsPerMeterX() > 0 ? impresora.resolution() / (imagen.dotsPerMeterX() * 0.0254) : 1.0;
    // An image of 7992 dots per metre has about 203 dots per inch; on a 600 dpi printer escala is
    // about 2.96, and 800 pixels become some 2365 device dots. An image without a resolution is
    // drawn one pixel to one dot.
    pintor.drawImage(QRectF(0, 0, imagen.width() * escala, imagen.height() * escala), imagen);
    pintor.end();
    return true;
}

// Returns the warnings gathered on the way, each ended by CR LF, or an empty text. Without a file
// on disk it stops early; a failure to store or to print only adds a warning and the rest goes on.
QString TMDServiciosWeb::GuardarEtiqueta(int NumeroAlbaran, const QString& IdEnvio,
                                         const QString& PalabraTransportista, int Indice, const QString& Tipo,
                                         const QByteArray& Contenido, const QString& CfgServicioWeb)
{
    const QString tipo = Tipo.toUpper().isEmpty() ? QStringLiteral("PDF") : Tipo.toUpper();
    const QString extension = ExtensionEtiqueta(tipo);
    // A negative index means no number. Index 0 with shipment 123 of ASM gives the name
    // "0Etiqueta-123" and the object id "EtiquetaASM0"; index -1 gives "Etiqueta-123" and
    // "EtiquetaASM". The number keeps several labels of one shipment apart.
    const QString prefijo = Indice < 0 ? QString() : QString::number(Indice);
    const QString nombre = prefijo + QStringLiteral("Etiqueta-") + IdEnvio;
    const QString idObjeto = QStringLiteral("Etiqueta") + PalabraTransportista + prefijo;
    // Taken from the extension, not from Tipo, so an unknown kind is stored and printed as TXT.
    const QString tipoObjeto = extension.mid(1);
    // The carrier's id is the file's name: nothing of it may leave the folder.
    QString seguro = nombre;
    // "A/1 b" becomes "A_1_b". Only the file name is changed; the warnings and the stored label
    // keep the carrier's id as it came.
    seguro.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    if (carpeta.isEmpty())
        return QStringLiteral("Advertencia: No hay carpeta temporal para la etiqueta ") + nombre + QStringLiteral("\r\n");
    const QString archivo = QDir(carpeta).filePath(seguro + extension);
    QFile f(archivo);
    // WriteOnly empties a file of the same name, and a write shorter than the content counts as a
    // failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(Contenido) != Contenido.size()) {
        return QStringLiteral("Advertencia: No se puede escribir la etiqueta ") + nombre + QStringLiteral("\r\n");
    }
    // Closed before the next steps, which open the file by its path and must find all of its bytes
    // there.
    f.close();
    QString aviso;
    if (!ModuloDatos
        || !ModuloDatos->SetArchivoEnBLOBTAB(QStringLiteral("ALBARAN"), QString::number(NumeroAlbaran), idObjeto,
                                             tipoObjeto, archivo, nombre, QString()))
        aviso += QStringLiteral("Advertencia: No se ha podido guardar la etiqueta ") + nombre
                 + QStringLiteral(" con el albarán.\r\n");
    // With zero or fewer copies the label is still kept with the delivery note; only the printing
    // is left out.
    const int copias = CopiasEtiqueta(CfgServicioWeb);
    if (copias > 0) {
        const QString impresora = GetImpresoraEtiquetas(CfgServicioWeb, NumeroAlbaran);
        for (int i = 0; i < copias; ++i) {
            QString motivo;
            bool ok;
            // Chooses by the stored kind: text goes to the printer from memory, while PDF and
            // images are read back from the file.
            if (tipoObjeto == QLatin1String("PDF"))
                ok = ImprimirEtiquetaPDF(archivo, impresora, motivo);
            else if (tipoObjeto == QLatin1String("TXT"))
                ok = ImprimirEtiquetaTexto(Contenido, impresora, motivo);
            else
                ok = ImprimirEtiquetaImagen(archivo, impresora, motivo);
            if (!ok) {
                aviso += QStringLiteral("Advertencia: No se ha podido imprimir la etiqueta ") + nombre
                         + QStringLiteral(": ") + motivo + QStringLiteral("\r\n");
                // One failure ends the loop: three copies on a printer that cannot be opened give
                // one warning, not three.
                break;
            }
        }
    }
    // The pause comes before the removal, so a print service that reads the file after its call
    // has returned still finds it. It is spent once per label, printed or not: five labels take
    // five seconds at the default value.
    Esperar(EsperaEtiquetaMs());
    QFile::remove(archivo);
    return aviso;
}
