#pragma once
// The carriers' web services of a delivery note: one shared module that
// books a note's shipment at its carrier, cancels it and asks the carrier
// for its service types, choosing the carrier's routines by the word of the
// "ProveedorServicio=" line of the carrier's configuration (TRANSPRT.
// CfgServicioWeb). The routines read their settings each time they run, and
// answer in one result text: empty or any text for success, a text
// beginning "Error:" for a failure, "Advertencia:" for a success with a
// warning. Alongside: the labels a carrier returns (stored in BLOBTAB,
// printed), the request and answer logs, the generic REST call and the MES
// row sender of production.
//
// The module stands in files by concern:
//   TMDServiciosWeb.cpp              configuration, dispatch, the reset
//   TMDServiciosWeb_Etiquetas.cpp    label files, the label printer, printing
//   TMDServiciosWeb_Registro.cpp     request and answer logs
//   TMDServiciosWeb_REST.cpp         the generic REST call
//   TMDServiciosWeb_Utilidades.cpp   base64, SHA-1, XML signs, hooks
//   EnvioMESServiciosWeb.cpp         the MES row sender
//   DatosExpedicion.cpp              the neutral shipment record of a note
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace fw::db {
class TDbConnection;
}

class TMDServiciosWeb_DatosExpedicion;

// The answer of a REST call; StatusCode -1 when the call failed, with the
// reason in MsgError.
class TMDServiciosWeb_RespuestaServicioWeb {
public:
    QString MsgError;
    QString StringContent;
    QJsonObject JSONContent;
    QJsonArray JSONContentArray;
    int StatusCode = 0;

    void SetMsgError(const QString& Valor) { MsgError = Valor; }
    void SetStringContent(const QString& Valor) { StringContent = Valor; }
    void SetJSONContent(const QJsonObject& Valor) { JSONContent = Valor; }
    void SetJSONContentArray(const QJsonArray& Valor) { JSONContentArray = Valor; }
    void SetStatusCode(int Valor) { StatusCode = Valor; }
};

// The routines of one carrier; a missing one means the carrier has no such
// operation.
struct TRutinasTransportista {
    using TCrear = std::function<void(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                      QString& Resultado, double TotalAlbaran, int NumeroAlbaran)>;
    using TEliminar = std::function<void(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                         int NumeroAlbaran)>;
    using TConsultar = std::function<void(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                          QString& Resultado, double TotalAlbaran, int NumeroAlbaran)>;
    TCrear Crear;
    TEliminar Eliminar;
    TConsultar Consultar;
    // Without a service-type query: "No hay servicio" (else nothing).
    bool SinConsultaResponde = false;
};

class TMDServiciosWeb {
public:
    // The program's one module (made on first use).
    static TMDServiciosWeb& Instancia();

    // ---- Carrier configuration ----
    // The lines after the first "[Configuracion]" up to the next "[".
    static QString SeccionConfiguracion(const QString& CfgServicioWeb);
    // A key of the [Configuracion] section: looked up without regard to
    // case, the first line wins, the value as it stands; empty when missing.
    static QString ValorConfiguracion(const QString& CfgServicioWeb, const QString& Clave);
    // A key of Name=Value lines (the shipment parameters), the same way.
    static QString ValorLineas(const QString& Lineas, const QString& Clave);
    // A secret of the [Configuracion] section in the clear, for a request.
    static QString SecretoConfiguracion(const QString& CfgServicioWeb, const QString& Clave);
    // The names of the configuration's values kept encrypted.
    static const QStringList& NombresSecretos();
    // The carrier's configuration stored with its secrets encrypted; false
    // when it cannot be (no key: nothing is written in the clear).
    static bool GuardarConfiguracionTransportista(int CodigoTransporte, const QString& CfgServicioWeb);
    // The configuration as it may be shown: secrets masked.
    static QString ConfiguracionMostrada(const QString& CfgServicioWeb);

    // The carrier word whose routines serve a configuration (the fixed
    // order of the carriers, "contains, with case"); empty when none.
    static QString ProveedorDeConfiguracion(const QString& CfgServicioWeb);
    // The carrier words in their order.
    static QStringList ProveedoresServicio();
    // A carrier's unit gives its routines under its word.
    static void RegistrarTransportista(const QString& Proveedor, TRutinasTransportista Rutinas);
    static TRutinasTransportista RutinasDe(const QString& Proveedor);

    // ---- The three operations of the expedition form ----
    void GenerarExpedicion(int NumeroAlbaran, int CodigoTransporte, QString& Resultado,
                           const QString& CfgEtiquetaServicioWeb, double TotalAlbaran);
    void EliminarExpedicion(int NumeroAlbaran, int CodigoTransporte, QString& Resultado, const QString& IdEnvio);
    void ConsultarTiposServicio(int NumeroAlbaran, int CodigoTransporte, QString& Resultado,
                                const QString& CfgEtiquetaServicioWeb, double TotalAlbaran);

    // The common end of every cancellation: the note's shipment columns
    // emptied and its labels of IdEnvio deleted. False when the note could
    // not be written.
    static bool ReiniciarExpedicion(int NumeroAlbaran, const QString& IdEnvio);
    // The shipment columns a carrier writes once it has accepted.
    static bool GrabarExpedicion(int NumeroAlbaran, const QString& IdEnvio, const QString& IdEtiquetasEnvio);

    // ---- Labels ----
    static QString GetImpresoraEtiquetas(const QString& CfgServicioWeb, int NumeroAlbaran);
    // Raw bytes of a printer language, unchanged.
    static bool ImprimirEtiquetaTexto(const QByteArray& Texto, const QString& Impresora, QString& Motivo);
    static bool ImprimirEtiquetaPDF(const QString& Archivo, const QString& Impresora, QString& Motivo);
    static bool ImprimirEtiquetaImagen(const QString& Archivo, const QString& Impresora, QString& Motivo);
    // One label of a shipment (bytes as the carrier gave them once
    // decoded): written to the private temporary folder as
    // "<Indice>Etiqueta-<IdEnvio>.<EXT>" (no index when Indice < 0), stored
    // in BLOBTAB under "Etiqueta<Palabra><Indice>", printed Copias times and
    // deleted. Answers "" or an "Advertencia: " line: the shipment stands.
    static QString GuardarEtiqueta(int NumeroAlbaran, const QString& IdEnvio, const QString& PalabraTransportista,
                                   int Indice, const QString& Tipo, const QByteArray& Contenido,
                                   const QString& CfgServicioWeb);
    // The copies of each label: not a number counts as 1.
    static int CopiasEtiqueta(const QString& CfgServicioWeb);
    // The wait after each label (ms): 1000 unless changed (tests: 0).
    static int& EsperaEtiquetaMs();

    // ---- Logs ----
    QString LogTransportista, LogOperacion;
    bool LogActivo = false;
    bool LogPRUNAXActivo = false;
    // Turns the log on for one service call when LogActivado is "SI".
    void IniciarLog(const QString& CfgServicioWeb, const QString& Transportista, const QString& Operacion);
    // "" when written or off; else the reason.
    QString RegistrarLogEnvio(const QString& Texto);
    QString RegistrarLogRespuesta(const QString& Texto);
    void ReiniciarLog();
    // The folder of the logs (LogTransportistas in the data folder).
    static QString CarpetaLogs();
    static QString& CarpetaLogsFijada();
    // Secrets of a request or answer hidden: passwords, tokens, the
    // Authorization header.
    static QString EnmascararLog(const QString& Texto);

    // ---- REST ----
    static std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb>
    PeticionREST(const QString& URL, const QString& TokenBearer, const QString& Token,
                 const std::optional<QJsonDocument>& CuerpoJSON, const QString& Metodo);
    static std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb> PeticionRESTGet(const QString& URL,
                                                                                 const QString& TokenBearer);
    static std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb>
    PeticionRESTPost(const QString& URL, const QString& TokenBearer, const QString& Token,
                     const std::optional<QJsonDocument>& CuerpoJSON);
    static std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb> PeticionRESTDelete(const QString& URL,
                                                                                    const QString& TokenBearer);
    // The whole-request limit of the carriers' calls, in seconds.
    static int& TiempoMaximoSegundos();

    // ---- Utilities ----
    static QString ArchivoABase64(const QString& Archivo);
    static QString CalcularHashSHA1(const QString& Texto);
    static QString QuitarCaracteresXML(const QString& Texto);
    static QVariant ObtenerValorPropiedad(const TMDServiciosWeb_DatosExpedicion& Datos,
                                          const QString& NombrePropiedad);
    static bool EsRutinaRedefinida(const QString& Nombre);
    static QString RutinasRedefinidas;

    // ---- MES ----
    void EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla, QString& Resultado,
                           const QStringList& Columnas);

    static fw::db::TDbConnection* Conexion();

private:
    // The carrier configuration of the note's carrier or of CodigoTransporte.
    static QString ConfiguracionTransportista(int NumeroAlbaran, int CodigoTransporte);
    static QString ParametrosAlbaran(int NumeroAlbaran);
    QString EscribirLog(const QString& Clase, const QString& Texto);
};

// The texts of this module.
inline const QString kFaltaURL = QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista.");
inline const QString kNoHayServicio = QStringLiteral("No hay servicio");
