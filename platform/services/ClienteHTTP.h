#pragma once
// HTTP and HTTPS requests on libcurl for the clients of outside services:
// TLS 1.2 or later, the server's certificate and name always checked, no
// protocol other than HTTP and HTTPS, redirections not followed. A client
// certificate of the user's store may be presented by its thumbprint.
#include "platform/services/AlmacenCertificados.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace fw::services {

struct TRespuestaHTTP {
    long Codigo = 0; // the HTTP status
    QByteArray Cuerpo;
    QList<QPair<QByteArray, QByteArray>> Cabeceras;
    QByteArray Cabecera(const QByteArray& Nombre) const;
};

// One part of a multipart/form-data body: a field with its text, or a file
// part whose bytes are read from ArchivoOrigen when the request is sent
// (named by the file's own name, with its MIME type).
struct TParteFormulario {
    QString Nombre;
    QString Valor;
    QString ArchivoOrigen;
    QString TipoContenido;
};

// Why no answer came: the address or the request was refused before
// sending, no connection could be made, the time ran out, the connection
// was dropped before a whole answer came, or another failure.
enum class TFalloHTTP { Ninguno, Peticion, Conexion, TiempoAgotado, Interrumpida, Otro };

// libcurl's global start, once for the program (every client of it calls it).
void IniciarLibCurl();

class TClienteHTTP {
public:
    TClienteHTTP();
    explicit TClienteHTTP(const TAlmacenCertificados& Almacen);

    int TiempoMaximoSegundos = 60;
    // Limits in milliseconds that, when above 0, stand for the whole-request
    // limit above: to connect, and for the whole exchange.
    int TiempoConexionMs = 0;
    int TiempoRespuestaMs = 0;
    // Certificates of authorities to trust besides the system's (PEM file).
    QString ArchivoAutoridades;
    // Thumbprint of the client certificate to present, empty for none.
    QString HuellaCertificadoCliente;
    TFalloHTTP UltimoFallo = TFalloHTTP::Ninguno;

    // True when an answer came, whatever its status; msgError holds why
    // none came otherwise, and UltimoFallo its kind.
    bool Enviar(const QString& Metodo, const QString& Url, const QList<QPair<QString, QString>>& Cabeceras,
                const QByteArray& Cuerpo, TRespuestaHTTP& Respuesta, QString& msgError);
    bool Get(const QString& Url, TRespuestaHTTP& Respuesta, QString& msgError);
    bool Post(const QString& Url, const QString& TipoContenido, const QByteArray& Cuerpo, TRespuestaHTTP& Respuesta,
              QString& msgError);
    // POST of a multipart/form-data body made of the parts in their order;
    // a file part whose file cannot be read sends nothing.
    bool EnviarFormulario(const QString& Url, const QList<QPair<QString, QString>>& Cabeceras,
                          const QList<TParteFormulario>& Partes, TRespuestaHTTP& Respuesta, QString& msgError);

private:
    bool Ejecutar(const QString& Metodo, const QString& Url, const QList<QPair<QString, QString>>& Cabeceras,
                  const QByteArray& Cuerpo, const QList<TParteFormulario>* Partes, TRespuestaHTTP& Respuesta,
                  QString& msgError);
    TAlmacenCertificados fAlmacen;
};

} // namespace fw::services
