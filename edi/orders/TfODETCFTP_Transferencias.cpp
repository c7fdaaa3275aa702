// The FTP mailbox's transfers: the download of the customer's messages and
// the uploads with their archive copies (TfODETCFTP.h).
#include "edi/orders/TfODETCFTP.h"

#include "data/PuertaPantallas.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/services/ClienteFTP.h"
#include "platform/services/ListadoFTP.h"
#include "platform/widgets/TCursorEspera.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

namespace odetCftpTransferencias {

// Subir shows this one text for a remote folder that cannot be entered, a local file that is
// missing and a transfer that fails. A failed connection has its own message in Conectar.
const QString kCargaFallida = QStringLiteral("¡ La carga del mensaje no se ha podido realizar!");
// A listing that will not come is asked for at most this many times.
constexpr int kLecturasListado = 3;

// The folders of a remote path entered one by one, its empty parts passed
// over.
QStringList PartesCarpeta(const QString& Carpeta)
{
    // "/OUT//ORD/" splits into five parts, three of them empty, and gives OUT and ORD. An empty
    // path or a lone "/" gives an empty list, so Subir changes no folder and sends the file to
    // wherever the session starts.
    QStringList r;
    for (const QString& p : Carpeta.split(u'/'))
        if (!p.isEmpty())
            r << p;
    return r;
}

} // namespace odetCftpTransferencias

using namespace odetCftpTransferencias;

// Builds a fresh client from the form's fields at each call. True leaves fCliente connected, and
// the caller must end with Desconectar. False means the user has already been told why and
// fCliente is null, so callers simply return.
bool TfODETCFTP::Conectar()
{
    Memo1->clear();
    // An earlier session is closed properly before its client is replaced below.
    Desconectar();
    fCliente = std::make_unique<fw::services::TClienteFTP>();
    // Host and port are trimmed, but user and password go exactly as typed, since a space may
    // belong to them.
    fCliente->Servidor = EditHost->text().trimmed();
    fCliente->Usuario = EditUsuario->text();
    fCliente->Clave = EditClave->text();
    bool ok = false;
    fCliente->Puerto = EditPuerto->text().trimmed().toInt(&ok);
    // An empty or non-numeric port such as "21a" is handed over as 0.
    if (!ok)
        fCliente->Puerto = 0;
    QString error;
    {
        // The cursor object lives only in this block, so it is gone before the warning below
        // opens.
        fw::ui::TCursorEspera espera;
        ok = fCliente->Conectar(error);
    }
    if (!ok) {
        // Without this a client that never connected would remain, and pbDesconectarClick would
        // take it for a session.
        fCliente.reset();
        MensajeAviso(QStringLiteral("No ha sido posible conectar con el servidor FTP: ") + error);
        return false;
    }
    Estado(QStringLiteral("Conectado"));
    return true;
}

// Does nothing without a client, so it can be called at any point, even twice. It leaves the
// status text to its callers.
void TfODETCFTP::Desconectar()
{
    if (!fCliente)
        return;
    fCliente->Desconectar();
    fCliente.reset();
}

void TfODETCFTP::pbDesconectarClick(QObject*)
{
    if (!fCliente)
        return;
    Desconectar();
    Estado(QStringLiteral("Desconectado"));
}

// One press does the whole round: connect, enter the folder, list it, fetch each file and delete
// it on the server, show the messages and disconnect. The session does not stay open for further
// commands.
void TfODETCFTP::pbConectarClick(QObject*)
{
    Proteger([this] {
        if (!Conectar())
            return;
        fw::ui::TCursorEspera espera;
        QString error;
        // "/IN/DELINS" enters IN and DELINS; the part before the first "/"
        // is not entered, so "IN/DELINS" enters DELINS alone and "IN"
        // nothing.
        if (CarpetaBajadaFTP.contains(u'/')) {
            // The loop also stops at the first empty part after the leading one: "/IN//DELINS"
            // enters IN only, whereas PartesCarpeta, used for the uploads, would give both.
            const QStringList partes = CarpetaBajadaFTP.split(u'/');
            for (qsizetype i = 1; i < partes.size() && !partes.at(i).isEmpty(); ++i) {
                // The listing of each folder entered is discarded; the one that is used is read
                // afterwards into lineas.
                QStringList ignorado;
                if (fCliente->CambiarCarpeta(partes.at(i), error))
                    fCliente->Listar(ignorado, error);
            }
        }
        QStringList lineas;
        bool listado = false;
        for (int i = 0; i < kLecturasListado && !listado; ++i)
            listado = fCliente->Listar(lineas, error);
        Estado(QStringLiteral("Listando archivos..."));
        Memo1->setPlainText(lineas.join(u'\n'));

        // A Tamano of -1 means that the listing gave no size for the file. Descargar receives it
        // as it is.
        struct TRemoto {
            QString Nombre;
            qint64 Tamano;
        };
        QList<TRemoto> remotos;
        const QList<fw::services::TEntradaListadoFTP> entradas = fw::services::AnalizarListadoFTP(lineas);
        // The parsed entries come first because they tell folders from files and carry sizes. Only
        // when none can be parsed are bare names taken by columns.
        if (!entradas.isEmpty()) {
            for (const auto& e : entradas)
                if (!e.EsCarpeta && !e.Nombre.isEmpty())
                    remotos << TRemoto{e.Nombre, e.Tamano};
        } else {
            for (const QString& n : fw::services::NombresPorColumnasFTP(lineas))
                remotos << TRemoto{n, -1};
        }
        // If this setting is empty, every remote file is counted as failed and stays on the
        // server: QDir of an empty path would mean the working directory.
        const QString recibidos = Valor("UbicacionDELINS");
        QStringList fallidos;
        for (const TRemoto& r : remotos) {
            // A name that could lead out of the received folder (or out of
            // the remote one) is neither fetched nor deleted.
            if (!fw::services::EsNombreBaseSeguro(r.Nombre) || recibidos.isEmpty()) {
                fallidos << r.Nombre;
                continue;
            }
            Estado(QStringLiteral("Descargando ") + r.Nombre + QStringLiteral("..."));
            // A file that fails is noted and left on the server, and the loop goes on, so one bad
            // file does not hold up the others.
            if (!fCliente->Descargar(r.Nombre, QDir(recibidos).filePath(r.Nombre), r.Tamano, error)) {
                fallidos << r.Nombre;
                continue;
            }
            // Deleted on the server only once it is here whole.
            fCliente->Borrar(r.Nombre, error);
        }
        pbVisualizarClick(pbVisualizar);
        Desconectar();
        Estado(QStringLiteral("Desconectado"));
        // All the failures go into one message, shown after the session is closed so that it does
        // not stay open while the user reads.
        if (!fallidos.isEmpty())
            MensajeAviso(QStringLiteral("No se han podido descargar: ") + fallidos.join(QStringLiteral(", ")));
    });
}

// ------------------------------------------------------------ uploads

void TfODETCFTP::pbExaminarClick(QObject* Sender)
{
    Proteger([this, Sender] {
        // The three browse buttons share this handler and the sender picks the field; any other
        // sender falls to the ORDRSP one.
        QLineEdit* edit = Sender == pbExaminarAVIEXP   ? EditArchivoAVIEXP
                          : Sender == pbExaminarINVOIC ? EditArchivoINVOIC
                                                       : EditArchivoORDRSP;
        QString archivo = edit->text();
        // The field changes only when the dialog is accepted with an existing file; otherwise its
        // earlier text stays.
        if (PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Subir Archivo al Buzón FTP"),
                                                  QStringLiteral("Archivos EDI (*.EDI);;Archivos EDI (*.SND);;"
                                                                 "Archivos de Datos (*.TXT);;Todos los Archivos (*.*)"),
                                                  archivo)
            && !archivo.isEmpty() && QFileInfo(archivo).isFile())
            edit->setText(archivo);
    });
}

void TfODETCFTP::pbSubir_RespuestaPedidoClick(QObject*)
{
    Proteger([this] { Subir(TSubida::RespuestaPedidos); });
}

void TfODETCFTP::pbSubir_AlbaranClick(QObject*)
{
    Proteger([this] { Subir(TSubida::Albaranes); });
}

void TfODETCFTP::pbSubir_FacturaClick(QObject*)
{
    Proteger([this] { Subir(TSubida::Facturas); });
}

// Connects, enters the folder, sends the file, disconnects, archives a copy and only then removes
// the local file. Each step depends on the one before it, so the local file survives any failure
// up to the archive copy.
void TfODETCFTP::Subir(TSubida Tipo)
{
    // The values for order responses are the starting point, and the other two types replace all
    // three.
    QLineEdit* edit = EditArchivoORDRSP;
    QString carpeta = CarpetaSubidaFTPRespuestaPedidos;
    QString enviados = Valor("UbicacionORDRSPEnviados");
    if (Tipo == TSubida::Albaranes) {
        edit = EditArchivoAVIEXP;
        carpeta = CarpetaSubidaFTPAlbaranes;
        enviados = Valor("UbicacionAVIEXPEnviados");
    } else if (Tipo == TSubida::Facturas) {
        edit = EditArchivoINVOIC;
        carpeta = CarpetaSubidaFTPFacturas;
        enviados = Valor("UbicacionINVOICEnviados");
    }
    // A type without a folder of its own uses the common upload folder.
    if (carpeta.isEmpty())
        carpeta = CarpetaSubidaFTP;
    const QString archivo = edit->text();
    if (!Conectar())
        return;
    bool subido = false;
    {
        fw::ui::TCursorEspera espera;
        QString error;
        subido = true;
        // After the first folder that cannot be entered the rest are skipped and nothing is sent,
        // so the file never lands halfway along the path.
        for (const QString& parte : PartesCarpeta(carpeta))
            if (subido)
                subido = fCliente->CambiarCarpeta(parte, error);
        if (subido) {
            Estado(QStringLiteral("Subiendo archivo..."));
            // The remote name is the file name without its path: "/tmp/a.edi" is stored as
            // "a.edi". An empty field or a folder fails at isFile before anything is sent.
            subido = QFileInfo(archivo).isFile() && fCliente->Subir(archivo, QFileInfo(archivo).fileName(), error);
        }
        if (subido) {
            QStringList lineas;
            // The listing is only for display; if it fails, the upload still counts as done.
            if (fCliente->Listar(lineas, error))
                Memo1->setPlainText(lineas.join(u'\n'));
        }
        Desconectar();
        Estado(QStringLiteral("Desconectado"));
    }
    if (!subido) {
        MensajeAviso(odetCftpTransferencias::kCargaFallida);
        return;
    }
    // An empty result means no archive copy, so the local file is kept and the message says that
    // the upload itself did succeed.
    if (Archivar(archivo, enviados).isEmpty()) {
        MensajeAviso(QStringLiteral("El mensaje se ha subido al buzón, pero no se ha podido archivar en ")
                     + CarpetaArchivo(enviados) + QStringLiteral(": el archivo ") + archivo
                     + QStringLiteral(" se conserva."));
        return;
    }
    // Archived: the local file goes.
    QFile::remove(archivo);
}

// Takes the reference from the first UNH segment: "UNH+123+X'" gives "123". An unreadable file, a
// text without UNH or an unsuitable reference gives an empty string, which Archivar treats as a
// failure.
QString TfODETCFTP::ReferenciaMensaje(const QString& Archivo)
{
    QString texto;
    if (!TMDOdette::LeerTextoMensaje(Archivo, texto))
        return QString();
    for (const QString& linea : TMDOdette::LineasTexto(texto))
        for (const QString& segmento : linea.split(u'\'')) {
            if (!segmento.trimmed().startsWith(QLatin1String("UNH")))
                continue;
            // A segment with no "+" has no element 1, and value(1) then gives an empty string
            // instead of failing.
            const QString referencia = segmento.trimmed().split(u'+').value(1).trimmed();
            // The reference becomes part of a file name in Archivar, so it passes the same check
            // as the names from the server.
            return fw::services::EsNombreBaseSeguro(referencia) ? referencia : QString();
        }
    return QString();
}

QString TfODETCFTP::CarpetaArchivo(const QString& Ajuste)
{
    QString carpeta = Ajuste.trimmed();
    // "/srv/sent//" becomes "/srv/sent"; the size test keeps a lone "/" whole. A blank setting
    // comes out empty, and Archivar rejects it.
    while (carpeta.size() > 1 && (carpeta.endsWith(u'/') || carpeta.endsWith(u'\\')))
        carpeta.chop(1);
    return carpeta;
}

// Returns the path of the copy, or an empty string when there is none. The source file is only
// read here; removing it is up to Subir.
QString TfODETCFTP::Archivar(const QString& Archivo, const QString& CarpetaEnviados)
{
    const QString referencia = ReferenciaMensaje(Archivo);
    const QString carpeta = CarpetaArchivo(CarpetaEnviados);
    if (referencia.isEmpty() || carpeta.isEmpty() || !QDir().mkpath(carpeta))
        return QString();
    QFile origen(Archivo);
    if (!origen.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray datos = origen.readAll();
    // A copy never replaces an older one: the moment tells them apart.
    for (int intento = 0; intento < 50; ++intento) {
        // Reference 123 gives "123_" and 17 digits, from the year to the millisecond, with no
        // extension.
        const QString destino =
            QDir(carpeta).filePath(referencia + u'_'
                                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")));
        QFile copia(destino);
        // NewOnly makes the open fail if the name is taken, where WriteOnly alone would truncate
        // the older copy.
        if (copia.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const bool escrito = copia.write(datos) == datos.size() && copia.flush();
            copia.close();
            if (escrito)
                return destino;
            // A copy cut short is removed, so the archive does not keep a partial message under a
            // valid name.
            QFile::remove(destino);
            return QString();
        }
        // If the name is taken, a pause of 2 ms gives the next try another millisecond. Any other
        // cause, such as a folder without write permission, would not change by trying again.
        if (QFile::exists(destino))
            QThread::msleep(2);
        else
            return QString();
    }
    return QString();
}
