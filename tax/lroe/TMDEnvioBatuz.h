#pragma once
// The BATUZ sender: one LROE request of the Bizkaia territory given the
// namespace prefix the service expects, saved, checked against its
// published schema, compressed with gzip and posted with the service's own
// headers; the gzip answer is unpacked for the answer readers. Every file
// lives in the run's private temporary folder and is deleted after use,
// except the unpacked answer, which the readers take.
#include "platform/services/ClienteHTTP.h"

#include <QByteArray>
#include <QString>

struct TBatuzInteresado {
    QString Nif;
    QString Nrs;
    QString Ap1;
    QString Ap2;
};

struct TBatuzDatosRelevantes {
    QString Mode; // the model, "140" or "240"
    QString Ejer; // the year as text
};

// The header eus-bizkaia-n3-data: every member present, all strings, in
// the service's order (con, apa, inte, drs).
struct TBatuzData {
    QString Con = QStringLiteral("LROE");
    QString Apa; // the chapter, "1.1" or "1.2"
    TBatuzInteresado Inte;
    TBatuzDatosRelevantes Drs;
    QByteArray JSON() const;
};

class TMDEnvioBatuz {
public:
    TMDEnvioBatuz();

    // The request with the prefix "L" on the LROE namespace and its root
    // element, behind the XML declaration and CR LF.
    static QString PrefijarNamespaceLROE(const QString& XML);

    // Sends the request; Respuesta is the unpacked answer file on success,
    // else a text beginning "Error".
    void EnviarLROE(const QString& XML, const QString& Modelo, const QString& Tipo, const QString& Capitulo,
                    int Ejercicio, const QString& URL, QString& Respuesta);

    // The company of the general parameters (CIF, RazonSocial) and the model
    // and year of the request.
    static TBatuzData GetDatosBatuz(const QString& Capitulo, int Ejercicio, const QString& Modelo);

    // One exchange, repeated while the connection is dropped before an
    // answer (five more times at most, PausaReintentoMs apart). Cabeceras:
    // the answer's headers as Name=Value lines, or a text beginning
    // "Error:"; ArchivoRespuesta: the answer body's file, or empty.
    void PostLROE(const QString& ArchivoComprimido, const QString& URL, const TBatuzData& Datos, QString& Cabeceras,
                  QString& ArchivoRespuesta);

    // The schema file of a request kind ("240" and "FE_CSG"), empty for a
    // kind the catalogue does not hold.
    static QString EsquemaLROE(const QString& Modelo, const QString& Tipo);
    // The folder of the published schemas (the module's, "XSD" beside the program).
    static QString CarpetaEsquemas();

    int Reintentos = 0;
    int PausaReintentoMs = 2000;
    // The client of the exchange: limits of 60 s to connect and to answer,
    // the company's signing certificate presented when the service asks.
    fw::services::TClienteHTTP ClienteHTTP;
};
