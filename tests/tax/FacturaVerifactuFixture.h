#pragma once
// A company under Verifactu whose invoices go to a fake VRQ service on
// 127.0.0.1: the service keeps the invoices it registered and the chain
// (the previous series and number it answers), answers the verdict the
// test chooses (header, detail, errorMessages), or an answer of the
// test's own (not JSON, malformed), or none at all.
#include "tests/tax/VRQFixture.h"

#include "tax/RegistroTributos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QPair>
#include <QSet>

class FacturaVerifactuTest : public VRQTest {
protected:
    void SetUp() override
    {
        VRQTest::SetUp();
        if (IsSkipped())
            return;
        Paragene(QStringLiteral("CaracterSeparadorASCII = '@'"));
        ResponderServicio([this](const fwtest::TPeticionHTTPPrueba& P) { return Responder(P); });
        RegistrarModuloTributos();
        TModuloDatosModulo::OlvidarCreaciones();
        detalles.clear();
        informes.clear();
    }

    // The service's address of an invoice's QR code.
    static QString UrlQR(const QString& Serie, const QString& Numero)
    {
        return QStringLiteral("https://vrq.example/wlpl/TIKE-CONT/ValidarQR?nif=B00000034&serie=") + Serie
             + QStringLiteral("&num=") + Numero;
    }

    // What the fake answers (guarded by mutexRespuesta, read in the
    // server's thread).
    QString cabecera = QStringLiteral("Correcto");
    QString detalle = QStringLiteral("Correcto");
    QJsonValue errores = QJsonArray(); // undefined: no errorMessages member
    QByteArray cuerpoFijo;              // answered as it is when not empty
    bool sinDetalle = false;            // results without veriFactuConsultaResults
    bool anteriorCero = false;          // the chain answered as "0"
    QSet<QString> registradas;          // "series|number" the service holds
    // The chain: the last invoice registered, and the previous one each
    // registered invoice was given.
    QString serieAnterior, numeroAnterior;
    QHash<QString, QPair<QString, QString>> anteriores;

    fwtest::TRespuestaHTTPPrueba Responder(const fwtest::TPeticionHTTPPrueba& P)
    {
        if (!cuerpoFijo.isEmpty())
            return {200, cuerpoFijo};
        const QJsonDocument d = QJsonDocument::fromJson(P.Cuerpo);
        const QJsonObject id = d.isArray() ? d.array().first().toObject() : d.object();
        const QString serie = id.value("series").toString(), numero = id.value("number").toString();
        const QString clave = serie + u'|' + numero;
        const QByteArray ruta = P.Ruta;
        QJsonObject r;
        if (!errores.isUndefined())
            r.insert("errorMessages", errores);
        const QJsonObject detalleJSON{
            {"authorityHeaderResponse", QJsonObject{{"status", "ConDatos"}}},
            {"authorityDetailResponses",
             QJsonArray{QJsonObject{{"status", detalle}, {"errorCode", 1104}, {"description", "NIF no censado"}}}}};
        if (ruta.endsWith("/invoicing/querysales")) {
            const QJsonObject c = registradas.contains(clave)
                                      ? detalleJSON
                                      : QJsonObject{{"authorityHeaderResponse", QJsonObject()}};
            r.insert("results", QJsonArray{QJsonObject{{"veriFactuConsultaResults", QJsonArray{c}}}});
        } else if (ruta.endsWith("/invoicing/deletesales")) {
            registradas.remove(clave);
        } else {
            if (ruta.endsWith("/invoicing/newsales") && !anteriores.contains(clave)) {
                anteriores.insert(clave, {serieAnterior, numeroAnterior});
                serieAnterior = serie;
                numeroAnterior = numero;
            }
            const auto anterior = anteriores.value(clave, {serieAnterior, numeroAnterior});
            QJsonObject e{{"urlQR", UrlQR(serie, numero)},
                          {"deliverableContent", "<RegistroAlta><Serie>" + serie + "</Serie><Numero>" + numero
                                                     + "</Numero></RegistroAlta>"},
                          {"previousSeries", anteriorCero ? QString() : anterior.first},
                          {"previousNumber", anteriorCero ? QStringLiteral("0") : anterior.second}};
            if (!cabecera.isNull())
                e.insert("authorityHeaderResponse", cabecera.isEmpty() ? QJsonObject()
                                                                       : QJsonObject{{"status", cabecera}});
            if (!sinDetalle)
                e.insert("veriFactuConsultaResults", QJsonArray{detalleJSON});
            r.insert("results", QJsonArray{e});
            if (ruta.endsWith("/invoicing/newsales"))
                registradas.insert(clave);
        }
        return {200, QJsonDocument(r).toJson(QJsonDocument::Compact)};
    }
    template <class F> void Fijar(F&& Cambio)
    {
        std::lock_guard<std::mutex> cerrojo(mutexRespuesta);
        Cambio();
    }

    // The action through the hand-over the program installs.
    static QString Accion(qlonglong Numero, const QString& Accion, const QString& Opciones = QString())
    {
        return TMDFacturacion::ServiciosFiscales().EnviarFacturaVerifactu(Numero, Accion, Opciones);
    }
    QString Situacion(qlonglong Numero)
    {
        const QVariant v = C().Scalar(QStringLiteral("SELECT SituacionVRQ FROM FACTURA WHERE NumeroFactura = ?"),
                                      {Numero});
        return v.isNull() ? QString() : v.toString();
    }
    void FijarSituacion(qlonglong Numero, const QString& Situacion)
    {
        Sql("UPDATE FACTURA SET SituacionVRQ = ? WHERE NumeroFactura = ?", {Situacion, Numero});
    }
    // The VARUZUZO rows of an invoice whose name begins with Prefijo.
    int Filas(qlonglong Numero, const QString& Prefijo)
    {
        return C()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM VARUZUZO WHERE NombreTabla = 'FACTURA' AND ClaveTabla = ? AND "
                                   "Nombre LIKE ?"),
                    {QString::number(Numero), Prefijo + u'%'})
            .toInt();
    }
    // The requests' paths, in order.
    QStringList Rutas()
    {
        QStringList r;
        for (const auto& p : servidor->Peticiones())
            r << QString::fromLatin1(p.Ruta);
        return r;
    }
    // 100 at 21 % for customer 31 on a note of the same number.
    void FacturaSimple(qlonglong Numero, const QDateTime& Fecha)
    {
        FacturaTicketBAI(Numero, Fecha);
    }
};
