#pragma once
// An FTP client on libcurl for the exchange of message files with a
// mailbox: one session at a time, passive mode, binary transfers and a time
// limit on every step. The remote folder is entered folder by folder (one
// CWD per folder, from the folder of the log-in); the listing is the raw
// answer to LIST, read by ListadoFTP.h.
//
// The password goes to the server and nowhere else: never into msgError,
// never into a log.
#include <QString>
#include <QStringList>

namespace fw::services {

class TClienteFTP {
public:
    TClienteFTP();
    ~TClienteFTP();
    TClienteFTP(const TClienteFTP&) = delete;
    TClienteFTP& operator=(const TClienteFTP&) = delete;

    QString Servidor;
    int Puerto = 21;
    QString Usuario;
    QString Clave;
    int TiempoMaximoSegundos = 60;

    // Logs in and stays in the folder of the log-in. False with the reason.
    bool Conectar(QString& msgError);
    // Ends the session (QUIT); nothing when none is open.
    void Desconectar();
    bool Conectado() const { return fCurl != nullptr; }

    // Enters one folder below the current one (one CWD); the current folder
    // stays as it was when the server refuses it.
    bool CambiarCarpeta(const QString& Carpeta, QString& msgError);
    // The folders entered since the log-in, in order.
    QStringList CarpetaActual() const { return fCarpetas; }

    // The raw lines of LIST of the current folder.
    bool Listar(QStringList& Lineas, QString& msgError);
    // The file Nombre of the current folder into Destino. Destino is only
    // written (replaced) once the whole file has come: the transfer ended
    // well and, when TamanoEsperado is not negative, that many bytes came.
    bool Descargar(const QString& Nombre, const QString& Destino, qint64 TamanoEsperado, QString& msgError);
    // Deletes the file Nombre of the current folder (DELE).
    bool Borrar(const QString& Nombre, QString& msgError);
    // Stores the local file Origen as Nombre in the current folder (STOR).
    bool Subir(const QString& Origen, const QString& Nombre, QString& msgError);

private:
    enum class TOperacion { Ninguna, Listar, Descargar, Borrar, Subir };
    bool Ejecutar(TOperacion Operacion, const QString& Nombre, const QStringList& Carpetas, void* Datos,
                  QString& msgError);
    QString Motivo(int Codigo, const char* Error) const;

    void* fCurl = nullptr;
    QStringList fCarpetas;
};

} // namespace fw::services
