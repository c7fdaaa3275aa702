#pragma once
// The sales service module (instance MDFacturacion): the routines that
// delivery notes, invoices and customer orders ask about a customer's
// credit, a series, a delivery note's totals and state, its stock
// movements and freight, and a few invoice lookups.
//
// It keeps no state: every routine reads the invoicing parameters
// (PARAFACT) and the company's tables when it is called, and shows nothing
// (the callers word their own warnings). Its creation gives a company the
// delivery-note and invoicing tables it lacks and the parameter row 1 with
// its defaults.
//
// Redefinable routines: a routine whose name stands in RutinasRedefinidas
// (":" + name + ":") hands its arguments to the same hook of
// MDFacturacionExt() and returns what it answers, doing nothing else. The
// list is empty unless an installation fills it.
#include "data/TModuloDatosModulo.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

class TZRBTable;
namespace fw::db {
class TDbConnection;
enum class TColumnKind;
}

// A prepared invoice's row as the invoicing run's working table holds it:
// its fields' names and kinds (shared by the run's invoices) and their
// values in the same order.
struct TRegistroFacturaPreparada {
    struct TCampos {
        QStringList Nombres;
        QList<fw::db::TColumnKind> Tipos;
    };
    std::shared_ptr<const TCampos> Campos;
    QVariantList Valores;
    // The same row as "Campo=Valor" lines (CR LF), each value the text the
    // field gives (AsString).
    QString Texto() const;
};

// An invoice's row as its insert gave it back, for the steps of the same
// transaction that would read it again (its link in the chain, its due
// dates): the columns of Columnas() in that order, each value as a read of
// the row gives it. Valores is empty when the insert could not give the row
// back (written through the keyed table, or a column missing).
struct TFacturaGrabada {
    enum TColumna : int {
        kFecha = 0,
        kCodigoFPago,
        kCodigoCliente,
        kEmpresaContable,
        kFechaFinalPeriodo,
        kTotalFactura,
        kImporteAnticipo,
        kImporteRetencionIRPF,
        kCodigoMoneda,
        kCambio,
        kCodigoEntidad,
        kCodigoSucursal,
        kDigitosControl,
        kNumeroCuenta,
        kCodigoIBAN,
        kCodigoSWIFT,
        kHora,
        kColumnas
    };
    static const QStringList& Columnas();
    qlonglong Numero = 0;
    QVariantList Valores;
    // The row of invoice Numero, given back whole.
    bool De(qlonglong Numero) const { return Numero > 0 && this->Numero == Numero && Valores.size() == kColumnas; }
};

// The 24 totals of a delivery note, read by position (kTotalAlbaran…).
using TTotalesAlbaran = std::array<double, 24>;
enum TPosicionTotalAlbaran : int {
    kImporteDtoComercialAlbaran = 0,
    kImporteDtoEspecialAlbaran = 1,
    kImporteDtoPPagoAlbaran = 2,
    kImporteRgoFinanciacionAlbaran = 3,
    kSubtotalAlbaran = 4,
    kBaseImponibleAlbaran = 5,
    kImpuestosAlbaran = 6,
    kTotalAlbaran = 7,
    kTotalPesoNetoAlbaran = 8,
    kBaseImponible1Albaran = 9, // 9, 10, 11
    kPorcentajeIVA1Albaran = 12, // 12, 13, 14
    kImporteIVA1Albaran = 15, // 15, 16, 17
    kPorcentajeRGO1Albaran = 18, // 18, 19, 20
    kImporteRGO1Albaran = 21, // 21, 22, 23
};

// The hooks of the invoicing extension module; an empty hook answers the
// extension's default (risk 0 and the detail unchanged, nothing written,
// an empty result).
struct TMDFacturacionExt {
    std::function<double(int Cliente, QString& Detalle)> RiesgoEnCursoSQL;
    std::function<void(int NumeroAlbaran, const QString& Opciones, bool EnMonedaBase, TTotalesAlbaran& Totales)>
        CalculaTotalesAlbaran;
    std::function<void(int NumeroAlbaran, const QString& Opciones, QString& Resultado)> AsignarEmbalajeYTransporte;
    std::function<void(int NumeroAlbaran)> CalcularPesosPackingList;
    std::function<bool(int NumeroFactura, QString& Motivo)> CalcularVencimientosFactura;
    std::function<void(int NumeroFactura)> ActualizaDatosIntrastat;
    std::function<bool(int NumeroFactura, const QString& Opciones)> EnviarFacturaPorEMail;
    std::function<void(int NumeroAlbaran, const QString& Opciones)> EnviarAlbaranPorEMail;
};

// The fiscal services invoicing hands an invoice to, installed by the
// program (app/); an empty one is a service this installation lacks.
struct TServiciosFiscalesFacturacion {
    // The certificate checks of TicketBAI (the signing certificate) and of
    // VRQ (in force): true for a usable certificate with its expiry date,
    // or false with the reason.
    std::function<bool(const QString& Huella, QDateTime& Caducidad, QString& Motivo)> EsCertificadoValidoTicketBAI;
    std::function<bool(const QString& Huella, QDateTime& Caducidad, QString& Motivo)> EsCertificadoVigenteVRQ;
    // The VRQ service: Accion "Validar" for a new invoice; its answer holds
    // "Error:" when it refuses the invoice.
    std::function<QString(qlonglong NumeroFactura, const QString& Accion, const QString& Opciones)>
        EnviarFacturaVerifactu;
    // TicketBAI: the invoice's record generated and signed inside the
    // invoice's transaction (an answer beginning "Error:" refuses it), then,
    // once it is kept, sent at once or queued (Accion "Enviar"); the answer
    // of the sending is told to the user.
    std::function<QString(qlonglong NumeroFactura)> GenerarYFirmarTicketBAI;
    std::function<QString(qlonglong NumeroFactura, const QString& Accion)> EnviarTicketBAI;
    std::function<void(qlonglong NumeroFactura, const QString& Accion)> EncolarEnvioTicketBAI;
    // The TicketBAI identifier of a kept invoice ("TBAI-…", five parts
    // joined by "-") and the text of its QR code; false when it has none.
    std::function<bool(qlonglong NumeroFactura, QString& Identificador, QString& TextoQR)> GetIdentificadorTBAI;
    // Signs a PDF file into another with the company's signing certificate
    // (none installed: the common PDF signature of the program).
    std::function<bool(const QString& Origen, const QString& Destino)> FirmarPDF;
    // The report of a run's sendings shown to the user, the TicketBAI one
    // and the VRQ one (none installed: the text as it stands).
    std::function<void(const QString& Texto)> MostrarResultadoEnvioTicketBAI;
    std::function<void(const QString& Texto)> MostrarResultadoEnvioVRQ;
};

class TMDFacturacion : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDFacturacion(QObject* Owner = nullptr);
    ~TMDFacturacion() override;
    static TMDFacturacion* CrearMDFacturacion(QObject* Owner = nullptr);
    void ModuloDatosCreate(QObject* Sender) override;

    // ---- Module frame ----
    // The company connection of the moment (nullptr without a company).
    static fw::db::TDbConnection* Conexion();
    // One invoicing parameter of row 1 as text, blanks trimmed; empty when
    // there is no such row.
    static QString Parametro(const QString& Campo);
    // While one lives, the invoicing parameters are read once, whole, and
    // Parametro answers from that reading: for a run, or one key of a
    // user's typing, that asks for them again and again and changes none.
    // They nest; the outermost one forgets the reading.
    class TLecturaParametros {
    public:
        TLecturaParametros();
        ~TLecturaParametros();
        TLecturaParametros(const TLecturaParametros&) = delete;
        TLecturaParametros& operator=(const TLecturaParametros&) = delete;
        // The outermost reading in course, a number of its own; 0 when none.
        static qint64 EnCurso();
    };
    // The names of the redefined routines, each between colons.
    static QString RutinasRedefinidas;
    static TMDFacturacionExt& MDFacturacionExt();
    // True when ":" + Nombre + ":" stands in RutinasRedefinidas (exact).
    static bool EsRutinaRedefinida(const QString& Nombre);

    // The configuration texts of the tax authority and of transport
    // (PARAFACT.CfgOrganismoTributario, CfgTransporte) keep the values of
    // these names encrypted: GuardarConfiguracion encrypts them before it
    // writes the field, LeerConfiguracion answers them in clear (for the
    // services that present them), MostrarConfiguracion masked.
    static const QStringList& NombresSecretosConfiguracion();
    static bool GuardarConfiguracion(const QString& Campo, const QString& Texto);
    static QString LeerConfiguracion(const QString& Campo);
    static QString MostrarConfiguracion(const QString& Campo);

    // ---- Series ----
    // The VAT mode (SERIE.ModalidadIVA) of the series document number
    // NumeroDocumento belongs to: the series whose code the number begins
    // with and whose width (NumeroDigitos, 4 to 9, any other 9) is the
    // number's. Empty when it belongs to none.
    static QString GetModalidadIVASerie(qlonglong NumeroDocumento);
    // The series document number NumeroDocumento belongs to (as above):
    // its code, its range of numbers and its VAT mode; false when none.
    static bool SerieDeNumero(qlonglong NumeroDocumento, int& Serie, qlonglong& Desde, qlonglong& Hasta,
                              QString& ModalidadIVA);
    // The series of a document number (as above); 0 when none.
    static int GetSerieDocumento(qlonglong NumeroDocumento);
    // The range of numbers of series Serie: its code followed by zeros up
    // to its width (NumeroDigitos, 4 to 9, any other 9), then by nines; a
    // code as wide as that or wider is cut to it. False when the series
    // does not exist.
    static bool RangoSerie(int Serie, qlonglong& Desde, qlonglong& Hasta);
    // The next delivery-note number: with series (PARAFACT.Series "SI")
    // the highest of the series' range plus one (the range's first number
    // when empty), -1 when the series does not exist or its range is full;
    // without series the highest note plus one (1 for none). The number is
    // only proposed: the note is posted with GrabarRegistroSeguro within
    // RangoSerie, which moves on past numbers taken meanwhile.
    static qlonglong NuevoNumeroAlbaran(int Serie);
    // The next invoice number of series Serie: in FACTURA, or in FACTURA2
    // when Opciones contains "Provisional". Without series, or for a series
    // that does not exist, the highest of the table plus one (1 for an
    // empty table); with series the highest of its range plus one (the
    // range's first number when empty), -1 when the range is full.
    static qlonglong NuevoNumeroFacturaTipo(int Serie, const QString& Opciones);
    static qlonglong NuevoNumeroFactura(int Serie);

    // ---- Customer risk ----
    // Risk control is on: ControlRiesgosCliente "SI" or "P1".
    static bool HayControlRiesgos();
    // The customer's outstanding risk in the company's currency: its
    // pending order lines (with "SI" only), its delivery-note lines not
    // invoiced (consignment transfers left out) and its open collections,
    // from RiesgosDesdeFecha when set. Detalle gets one line per item,
    // "kind;reference;amount;date;due date;situation". 0 with control off.
    // Redefinable ("RiesgoEnCursoSQL").
    static double RiesgoEnCursoSQL(int Cliente, QString& Detalle);
    static double RiesgoEnCurso(int Cliente, QString& Detalle);
    static double RiesgoEnCurso(int Cliente);
    // The customer's limit (its own, or the default one when 0) is below
    // its risk; never with control off or a negative limit.
    static bool SuperaLimiteRiesgoCliente(int Cliente);
    // The customer has collections "Impagado" (control on only).
    static bool TieneCobrosImpagados(int Cliente);

    // One item of a customer's risk: its reference, its amount in the
    // company's currency and its date.
    struct TPartidaRiesgo {
        QString Referencia; // "note/line"
        double Importe = 0;
        QVariant Fecha;
    };
    // The customer's delivery-note lines not invoiced as the risk counts
    // them (consignment transfers left out, from Desde when valid): each
    // line takes its share of its note's total in the base currency, in
    // the proportion of its gross (amount with its taxes) to the gross of
    // all the note's lines. Each note is totalled once.
    static QList<TPartidaRiesgo> RiesgoAlbaranesSinFacturar(fw::db::TDbConnection& Conexion, int Cliente,
                                                            const QDateTime& Desde);

    // ---- Delivery-note totals and state ----
    // The 24 totals of the note (Opciones "Todo"; EnMonedaBase in the base
    // currency). Note 0 leaves Totales as it was; a note that cannot be
    // totalled gives zeros. A note whose every line is in one final invoice
    // gives that invoice's values when it has them stored. Redefinable.
    static void CalculaTotalesAlbaran(int NumeroAlbaran, const QString& Opciones, bool EnMonedaBase,
                                      TTotalesAlbaran& Totales);
    // The same for many notes at once (the figures CalculaTotalesAlbaran
    // gives each), into Totales by number; a redefined routine is asked
    // note by note.
    static void CalculaTotalesAlbaranes(const QList<int>& Numeros, const QString& Opciones, bool EnMonedaBase,
                                        QHash<int, TTotalesAlbaran>& Totales);
    // Fully invoiced: with Linea 0, the note has lines and every one carries
    // a final or provisional invoice number; otherwise that one line does.
    static bool EsAlbaranFacturado(int NumeroAlbaran, int Linea);
    // Of Numeros, the notes fully invoiced (as EsAlbaranFacturado with Linea
    // 0): a list of numbers a statement.
    static QSet<int> AlbaranesFacturados(const QList<int>& Numeros);
    // Has an invoiced line (final or provisional): the header is locked,
    // the note cannot be deleted, its remarks change only by their own
    // command.
    static bool TieneLineaFacturada(int NumeroAlbaran);
    // "Facturado", "ParcialmenteFacturado" or "Pendiente" by the final
    // invoice numbers of the lines (a note without lines is "Pendiente").
    static QString SituacionAlbaran(int NumeroAlbaran);
    // The advances ("Anticipo" in EFECTIVO) received for the note.
    static double GetImporteAnticiposAlbaran(int NumeroAlbaran);
    // The volume of a measures text "AxBxC" (lower-case x, numbers in the
    // local format); 0 when it does not give three numbers.
    static double CalcularVolumen(const QString& Medidas);
    // The weights, labels, volume, packages and packing text the note's
    // packing list gives, written to its LPACKING rows and to the note.
    // Redefinable.
    static void CalcularPesosPackingList(int NumeroAlbaran);
    // The packing list proposed for the note (TMDFacturacion_Empaque.cpp):
    // each line (or, answered "SI", each group of lines of one article,
    // version and batch) split into packages of its package size (the
    // customer's agreement, else the article), packages numbered over the
    // note and gathered into containers; the note's earlier rows replaced in
    // one transaction, the weights computed again afterwards.
    static void GenerarListaEmpaque(int NumeroAlbaran);

    // ---- Stock movements and freight ----
    // The stock movement of a saved line from Peticion (Name=Value lines:
    // CodigoAlmacenEntrada, CodigoArticulo, Fecha, Hora, CodigoCliente,
    // CodigoAlmacenSalida, Cantidad, Cantidad2, Importe, NumeroAlbaran,
    // Linea, NumeroLote, Version, Ubicacion; UnidadAlternativa "SI"/"NO"
    // when the caller knows whether the article moves in its alternative
    // sale unit, Cantidad2, read otherwise): "SV" (or "EDV" for a return)
    // from the exit warehouse, or with an entry warehouse the transfer "ST"
    // and "ET"; the movement numbers are written on the line. Opciones:
    // "SinRegeneracion", "ExcluirMovimientosMontaje". Resultado: the last
    // movement's number, or "Error: Movimiento no registrado. Motivo: …"
    // for the first failure (a failed write of the number on the line is
    // one too). Run it inside the line's transaction.
    static void InsertarMovimientoAlbaran(const QString& Peticion, const QString& Opciones, QString& Resultado);
    // The note's freight type and amount by the customer's and the general
    // rules, its net weight, and its packages when it has no packing list.
    // Opciones: "PortesSegunPedido", "Silenciosa". Resultado empty on
    // success, else "Portes incompatibles" or the statement's error.
    // Redefinable.
    static void AsignarEmbalajeYTransporte(int NumeroAlbaran, const QString& Opciones, QString& Resultado);
    // Adds (Operacion "Insertar") or removes ("Eliminar") the entry
    // "note/line" in the list of the work order referred to ("OT:") in
    // Referencias (ORDENF.NumeroAlbaran), the order's row locked for the
    // change; call it inside the line's transaction. True when nothing was
    // to be done or the list was written; false when the write failed.
    static bool EnlazarOrdenTrabajoAlbaran(const QString& Referencias, int NumeroAlbaran, const QString& Operacion,
                                           int Linea);

    // ---- Invoice lookups ----
    // The date of the last operation an invoice covers. Option
    // "TablaLAlbaran=<table>" ("Memo" for a provisional invoice): a whole
    // calendar month of period gives its last day, else the latest date of
    // its delivery notes; without the option the latest date of the
    // invoice's delivery notes. An invalid date when there is none.
    static QDateTime FechaUltimaOperacion(qlonglong NumeroFactura, const QString& Opciones);
    // The delivery notes of provisional invoice NumeroFacturaProvisional,
    // one per line; with 0, those of Lista ("note/line" lines), without
    // repeats, sorted as texts.
    static QString AlbaranesDeFactura(qlonglong NumeroFacturaProvisional, const QString& Lista);
    // The eco contribution of an invoice ("Articulo", "ListaEmpaque",
    // "Envase"); 0 for any other mode or an invoice not "Nacional".
    static double CalcularAportacionEcologica(qlonglong NumeroFactura, const QString& Modo);
    // The transport document (VURA) that refers to a document; -1 when none.
    static int GetNumeroDocumentoVuRA(const QString& TipoDocumentoAux, qlonglong NumeroDocumentoAux);
    // A delivery note, or lines added to one, from texts another unit of
    // the program prepared (TMDFacturacion_Textos.cpp): Cabecera holds
    // Campo=Valor lines of ALBARAN (values as the workstation writes them,
    // "·" for a line break; empty: the lines go to the note their first
    // record names), Lineas one record a line of "Campo=Valor|" items of
    // LALBARAN. Names that are not columns of the table are left out. The
    // header, the lines and each line's stock movement are written in one
    // transaction; the note's number, or 0 when nothing was written (told
    // unless Opciones holds "Silenciosa").
    static int CrearAlbaranDesdeTextos(const QString& Cabecera, const QString& Lineas,
                                       const QString& Opciones = QString());

    // ---- Invoices: due dates (TMDFacturacion_Vencimientos.cpp) ----
    // The collections of invoice NumeroFactura by its payment terms (COBRO
    // of its accounting company; a negative invoice's payments in PAGO from
    // 101, "Iniciativa Propia", unless PARAEFEC.GestionEfectosNegativos is
    // "SI"), replacing the invoice's earlier ones, all or none. Runs inside
    // the caller's transaction when one is open (a savepoint). False, with
    // the reason in *Motivo and nothing written, when the invoice, its
    // terms or its customer are missing or a row cannot be written.
    // Grabada: the invoice's row as its insert in this transaction gave it
    // back, taken for the read of the invoice.
    static bool CalcularVencimientosFactura(int NumeroFactura, QString* Motivo = nullptr,
                                            const TFacturaGrabada* Grabada = nullptr);

    // ---- Invoices: numbering and chain (TMDFacturacion_Numeracion.cpp) ----
    static TServiciosFiscalesFacturacion& ServiciosFiscales();
    // A general parameter as the central module holds it (calculated ones
    // such as TieneTicketBAI included), trimmed; empty without one.
    static QString ParametroGeneral(const char* Campo);
    // Registro: "Campo=Valor" lines (CR LF) of the new invoice; the lines
    // naming a FACTURA column are written, NumeroFactura and
    // EsFacturaTerceros are read. A chained series draws its next number
    // (NuevoNumeroFactura), redrawn up to 10 times when another program took
    // it; an unchained one ("Facturas de Terceros", "Facturas Proforma",
    // "Facturas sin Encadenamiento") takes Registro's NumeroFactura, which
    // must be above 0 and free. Resultado: the number as text, or a text
    // that begins "Error:" (nothing written). Each insert is its own
    // transaction level (a savepoint inside the caller's). A company with
    // TieneTicketBAI "SI" then links the invoice to its predecessor.
    static void AsignarNumeroFactura(int CodigoSerie, const QString& Registro, QString& Resultado);
    // The same for a VRQ company: after the insert the VRQ service validates
    // the invoice (Opciones, or "FacturacionProvisional" in provisional
    // mode); a refusal removes it and Resultado is the service's answer.
    // With TieneVRQ "SI" the invoice is linked to its predecessor.
    static void AsignarNumeroFacturaProvisional(int CodigoSerie, const QString& Registro, QString& Resultado,
                                                const QString& Opciones);
    // An invoice the invoicing run prepared, written as it stands (its date
    // kept): a chained series draws its number as above unless
    // NumeroForzado, when the record's NumeroFactura is taken and must be
    // free; then the invoice is linked to its predecessor. Same Resultado;
    // one transaction level (a savepoint inside the caller's).
    static void GrabarFacturaPreparada(int CodigoSerie, const QString& Registro, bool NumeroForzado,
                                       QString& Resultado);
    // The same from the prepared row's values: each column is given what
    // the row's "Campo=Valor" text would give it, without making the text
    // where the value is plainly the same.
    // Grabada, when given, receives the row as the insert gave it back (for
    // the chain link here and the due dates after).
    static void GrabarFacturaPreparada(int CodigoSerie, const TRegistroFacturaPreparada& Registro,
                                       bool NumeroForzado, QString& Resultado, TFacturaGrabada* Grabada = nullptr);
    // Sets FACTURA.NumeroFacturaAnterior of NumeroFactura (series
    // CodigoSerie): the latest earlier invoice of its chain (date, time,
    // then the higher number) that is nobody's predecessor yet; NULL when
    // none or for an unchained series. ConFirma: only signed invoices
    // (TicketBAI, not in "TicketBAIDemo" mode). Desde: the first date of a
    // chain shared by the companies of one EMPRESA.Comportamiento. False
    // when the statement fails.
    // Grabada: the new invoice's row as its insert gave it back (its date and
    // time are not read again).
    static bool EnlazarFacturaAnterior(qlonglong NumeroFactura, int CodigoSerie, bool ConFirma, const QDate& Desde,
                                       const TFacturaGrabada* Grabada = nullptr);
    // The series a note is invoiced in: "Facturas de Terceros" for an
    // other-party note, "Facturas Rectificativas" for a corrective one, else
    // the note's own series (ForzarNFacturaANAlbaran "SI") or
    // PARAFACT.SerieFacturacionAuto; -1 when the note does not exist.
    static int GetSerieFacturaAlbaran(int NumeroAlbaran);
    // As above from the note's EsFacturaTerceros and
    // NumeroFacturaRectificada read already (the note exists).
    static int GetSerieFacturaAlbaran(int NumeroAlbaran, const QString& EsFacturaTerceros,
                                      const QString& NumeroFacturaRectificada);

    // ---- Invoices: deletion and Intrastat (TMDFacturacion_Intrastat.cpp) ----
    // Removes an invoice: its lines freed (NumeroFactura 0), its works
    // invoices back to "Pendiente", its bills, its Intrastat entries (by its
    // notes' lines), its attached documents and its row, in one transaction
    // level. Resultado is empty on success, else the failure ("Error: …")
    // and nothing is removed.
    static void EliminarFactura(int NumeroFactura, const QString& Opciones, QString& Resultado);
    // The Intrastat dispatch entries of the invoice's lines (one per note
    // line with an article of commodity code and an amount, not entered
    // yet). False when an entry cannot be written.
    static bool ActualizaDatosIntrastat(int NumeroFactura);
    // ---- Fiscal checks before invoicing (ComprobacionesFactura.cpp) ----
    // The findings of one delivery note to be invoiced in the series of
    // "CodigoSerie=" (Opciones), and of one provisional invoice (FACTURA2,
    // or with "TablaTemporal=<table>" up to the next "," that prepared
    // table of the general database; "TablaLTemporal=<table>" names its
    // prepared lines): lines "$Error$ - " or "$Warning$ - " each ending in
    // CR LF, HTML marked, the data in them escaped; empty when it passes.
    // They only read.
    static void ValidarAlbaranAFacturar(int NumeroAlbaran, const QString& Opciones, QString& Resultado);
    static void ValidarFacturaProvisional(qlonglong NumeroFactura, const QString& Opciones, QString& Resultado);
    // The lines of Lista as one quoted SQL list: empty lines away, each
    // trimmed, "'" + joined by "','" + "'" (quotes in a value doubled).
    static void ListaSQLEntrecomillada(const QString& Lista, QString& Resultado);

    // ---- Validation reports before invoicing (InformesValidacionFactura.cpp) ----
    // Each clears Informe and leaves it empty when nothing is found, else
    // an HTML page: a blue title, the errors to correct and the warnings.
    // Opciones: "TablaTemporal=", "TablaLTemporal=" (CR LF ended),
    // "FacturasProvisionales=" (numbers by ","), "DesactivarValidacionCertificados".
    static void ComprobarParametrosFiscales(const QString& Opciones, QString& Informe);
    static void ValidarFacturasTemporales(const QString& Opciones, QString& Informe);
    static void ValidarFacturacionProvisional(const QString& Opciones, QString& Informe);

    // ---- Invoices and notes by mail (TMDFacturacion_Correo.cpp) ----
    // The invoice printed by the invoice listing into a PDF of the run's
    // private temporary folder ("<GUID>_<n>.pdf"; "DUPLICADO" once it was
    // sent), signed into a "_Firmada" copy when the company signs invoices
    // (ModoAplicHuellaDigital empty or naming "Factura"), kept in BLOBTAB
    // with GuardarFraPDFEmailBD "SI", and sent by the channel of the
    // customer's TipoEmisionFactura: the platform's e-mail ("E-Mail GNE"),
    // a Facturae invoice in a bulk sending ("E-Mail Factura-e" and
    // "Masivo"), or ordinary mail. Opciones: "CodigoImpreso=",
    // "TipoDocumento=" (each up to the next ","), "Masivo". True only when
    // the chosen channel took it; the caller then marks the invoice sent.
    // Both PDF files are removed however it ends. Redefinable.
    static bool EnviarFacturaPorEMail(int NumeroFactura, const QString& Opciones);
    // The note printed by the note listing into a PDF of the run's private
    // temporary folder and mailed to its customer, the file removed after.
    // True when the mail went. Redefinable (then true).
    static bool EnviarAlbaranPorEMail(int NumeroAlbaran, const QString& Opciones);
    // The value of the line "Nombre=" of the customer's instructions; empty
    // when absent.
    static QString GetValorInstruccionCliente(int CodigoCliente, const QString& Nombre);
    // A tax identifier the platform accepts: longer than 8 characters and
    // none of ".", "-", "/" or a blank in it.
    static bool EsCodigoSinSeparadores(const QString& Codigo);
    // The platform's language code of a customer's language: "EN" for
    // "Ingles", "FR" for "Frances", "ES" for "Castellano", else "none".
    static QString CodigoIdiomaPlataforma(const QString& Idioma);

private:
    TZRBTable* fParametros = nullptr;
};

extern TMDFacturacion* MDFacturacion;
