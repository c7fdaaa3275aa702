// The delivery-note listing: the header row of a note, which the templates
// print in their header, footer and total sections and from which the
// engine takes the template (CodigoImpreso) and the copies (NumeroCopias).
#include "sales/TfFACTLALB.h"

#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <utility>

namespace tfFactLalbCabecera {

// The customer's instruction of that name ("" when none).
QString InstruccionListado(const TFilaListado& Cliente, const char* Nombre)
{
    // ValorParametro fills valor through its last argument. The trim lets callers compare the
    // result with words such as "SI" or test it for emptiness without minding blanks around the
    // stored text.
    QString valor;
    ValorParametro(QLatin1String(Nombre), Cliente.Texto(QStringLiteral("Instrucciones")), valor);
    return valor.trimmed();
}

// A rate as the templates print it: "21%"; empty for 0.
QString TextoPorcentajeListado(double Tasa)
{
    // A rate of 21 gives "21%", while 0 gives an empty text instead of "0%", so a tax slot without
    // a rate leaves its percentage column blank.
    return Tasa == 0 ? QString() : fw::NumeroGeneralRegional(Tasa) + u'%';
}

} // namespace tfFactLalbCabecera

using namespace tfFactLalbCabecera;

// Each name goes through NombreCodigo with the run's cache. Two pairs of columns share a table:
// the currency's description and abbreviation both come from MONEDA, and the carrier and the
// forwarder are both looked up in TRANSPRT, each by its own code.
void TfFACTLALB::AsignarNombresCodigos(const TFilaListado& Albaran, TValoresTemporal& f, TCacheListado& Cache)
{
    const QVariant agente = Albaran.Valor(QStringLiteral("CodigoAgente"));
    const QVariant moneda = Albaran.Valor(QStringLiteral("CodigoMoneda"));
    f.insert(QStringLiteral("NombreAgente"), NombreCodigo("Nombre", "AGENTE", agente, Cache));
    f.insert(QStringLiteral("NombreResponsableCuenta"),
             NombreCodigo("Nombre", "RESPCTA", Albaran.Valor(QStringLiteral("CodigoResponsableCuenta")), Cache));
    f.insert(QStringLiteral("DescripcionFPago"),
             NombreCodigo("Descripcion", "FPAGO", Albaran.Valor(QStringLiteral("CodigoFPago")), Cache));
    f.insert(QStringLiteral("DescripcionMoneda"), NombreCodigo("Descripcion", "MONEDA", moneda, Cache));
    f.insert(QStringLiteral("AbreviaturaMoneda"), NombreCodigo("Abreviatura", "MONEDA", moneda, Cache));
    f.insert(QStringLiteral("NombreTransporte"),
             NombreCodigo("Nombre", "TRANSPRT", Albaran.Valor(QStringLiteral("CodigoTransporte")), Cache));
    f.insert(QStringLiteral("NombreReexpedidor"),
             NombreCodigo("Nombre", "TRANSPRT", Albaran.Valor(QStringLiteral("CodigoReexpedidor")), Cache));
}

// Percentages and charges are copied as the note stores them, whereas the amounts come from the
// totals engine. Without Calculados, or when it lacks this note, the totals are calculated on the
// spot, so the result does not depend on a block having been read before.
void TfFACTLALB::AsignarTotalesAlbaran(const TFilaListado& Albaran, TValoresTemporal& f,
                                       const QHash<int, TTotalesAlbaran>* Calculados)
{
    const int numero = Albaran.Entero(QStringLiteral("NumeroAlbaran"));
    for (const char* c : {"DtoPPago", "RgoFinanciacion", "DtoComercial", "DtoEspecial", "ImporteEmbalaje",
                          "ImportePortes", "ImporteAnticipo", "Seguros", "Fletes"})
        f.insert(QLatin1String(c), Albaran.Valor(QLatin1String(c)));
    TTotalesAlbaran t{};
    // Without Calculados this is a default-constructed iterator, which must be neither compared
    // nor dereferenced. The condition below therefore tests the pointer first, and that order has
    // to stay.
    const auto calculado = Calculados ? Calculados->constFind(numero) : QHash<int, TTotalesAlbaran>::const_iterator();
    if (Calculados && calculado != Calculados->cend())
        t = calculado.value();
    else
        TMDFacturacion::CalculaTotalesAlbaran(numero, QStringLiteral("Todo"), false, t);
    // ImporteBruto and Subtotal both take the engine's subtotal; they are two columns with one
    // figure.
    const std::pair<const char*, double> totales[] = {
        {"ImporteDtoComercial", t[kImporteDtoComercialAlbaran]},
        {"ImporteDtoEspecial", t[kImporteDtoEspecialAlbaran]},
        {"ImporteDtoPPago", t[kImporteDtoPPagoAlbaran]},
        {"ImporteRgoFinanciacion", t[kImporteRgoFinanciacionAlbaran]},
        {"ImporteBruto", t[kSubtotalAlbaran]},
        {"Subtotal", t[kSubtotalAlbaran]},
        {"BaseImponible", t[kBaseImponibleAlbaran]},
        {"Impuestos", t[kImpuestosAlbaran]},
        {"TotalAlbaran", t[kTotalAlbaran]},
    };
    for (const auto& [campo, valor] : totales)
        f.insert(QLatin1String(campo), valor);
    // The three tax slots are reached by adding i to the index of the first one, so each group of
    // three constants must stay consecutive in TTotalesAlbaran. With i = 1 the loop fills
    // BaseImponible2, ImporteIVA2, ImporteRgo2 and their two percentages from the second position
    // of each group.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        f.insert(QStringLiteral("BaseImponible") + n, t[kBaseImponible1Albaran + i]);
        f.insert(QStringLiteral("ImporteIVA") + n, t[kImporteIVA1Albaran + i]);
        f.insert(QStringLiteral("ImporteRgo") + n, t[kImporteRGO1Albaran + i]);
        f.insert(QStringLiteral("PorcentajeIVA") + n, TextoPorcentajeListado(t[kPorcentajeIVA1Albaran + i]));
        f.insert(QStringLiteral("PorcentajeRgo") + n, TextoPorcentajeListado(t[kPorcentajeRGO1Albaran + i]));
    }
}

// Must run before LineasAlbaran for the same note, because it leaves in the members the valuation,
// the heading configuration and the component switch that the lines are built with. It also
// expects the note's block to be in Cache already: lines, totals, eco amount, transport document
// and responsibility flag are looked up there.
TValoresTemporal TfFACTLALB::CabeceraAlbaran(const TFilaListado& Albaran, TCacheListado& Cache)
{
    const int numero = Albaran.Entero(QStringLiteral("NumeroAlbaran"));
    TValoresTemporal f;
    const auto copiar = [&](std::initializer_list<const char*> Campos) {
        for (const char* c : Campos)
            f.insert(QLatin1String(c), Albaran.Valor(QLatin1String(c)));
    };
    // These members outlive the note, so they are set back before the customer's instructions are
    // read. Otherwise a note whose customer has no instruction would inherit the settings of the
    // note before it.
    fDetallarRutaEnAlbaran = false;
    fAlbaranValoradoCliente.clear();
    fCfgLineasAlternativas = fLineasAlternativasGenerales;

    bool copiasEscritas = false;
    // The box may hold a number or a text. "3" gives 3 copies, while "Por Cliente" does not
    // convert and gives 1, which stays unless the customer is found below and its CopiasAlbaran
    // replaces it.
    const int copias = NumeroCopias->currentText().trimmed().toInt(&copiasEscritas);
    f.insert(QStringLiteral("NumeroCopias"), copiasEscritas ? copias : 1);
    f.insert(QStringLiteral("FechaAlbaran"), Albaran.Valor(QStringLiteral("Fecha")));
    copiar({"NumeroAlbaran", "CodigoCliente", "Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion",
            "Provincia", "Pais", "CodigoDireccionEnvio"});
    f.insert(QStringLiteral("Membrete"), Membrete(Albaran, fSeparadorMembrete));
    // The tax number kept in the note wins over the customer's. It is held in a variable and
    // inserted only after the customer has had the chance to fill an empty one.
    QString cif = Albaran.Texto(QStringLiteral("CIF"));

    const TFilaListado cliente = Cliente(Albaran.Entero(QStringLiteral("CodigoCliente")), Cache);
    // Having the Codigo column is the sign that the customer was read. For a customer that is not
    // found the whole block is skipped, so neither a template nor purchasing group data is written
    // for the note.
    if (cliente.Contiene(QStringLiteral("Codigo"))) {
        if (NumeroCopias->currentText() == QLatin1String("Por Cliente"))
            f.insert(QStringLiteral("NumeroCopias"), cliente.Entero(QStringLiteral("CopiasAlbaran")));
        f.insert(QStringLiteral("CodigoProveedor"), cliente.Valor(QStringLiteral("CodigoProveedor")));
        if (cif.isEmpty())
            cif = cliente.Texto(QStringLiteral("CIF"));
        // The instruction is read only when valuation by customer is ticked. In the other case the
        // text stays empty and the general tick box decides further down.
        if (ListarAlbaranesValoradosDependiendoCliente->isChecked())
            fAlbaranValoradoCliente = InstruccionListado(cliente, "AlbaranesValorados");
        // A PDF is what goes by mail: only the customer's mail template
        // counts then.
        f.insert(
            QStringLiteral("CodigoImpreso"),
            InstruccionListado(cliente, ImpresoraIncondicional.startsWith(QLatin1String("PDF"), Qt::CaseInsensitive)
                                            ? "ImpresoAlbaranEMail"
                                            : "ImpresoAlbaran"));
        // An empty instruction and "Por Defecto" both leave the general configuration that was
        // assigned at the start of the note.
        const QString lineas = InstruccionListado(cliente, "LineasAlternativas");
        if (!lineas.isEmpty() && lineas != QLatin1String("Por Defecto"))
            fCfgLineasAlternativas = lineas;
        const QString ruta = InstruccionListado(cliente, "DetallarRutaEnAlbaran");
        if (!ruta.isEmpty())
            fDetallarRutaEnAlbaran = ruta == QLatin1String("SI");
        f.insert(QStringLiteral("CodigoAduana"), InstruccionListado(cliente, "CodigoAduana"));
        // Remembers whether a customs template has been found, because three sources are tried in
        // turn: the customer, its group's principal customer, and the first "Albaran Aduana"
        // template by code. The first that answers replaces the normal template inserted above.
        bool aduanaEncontrada = false;
        if (ListadoAduana) {
            const QString aduana = InstruccionListado(cliente, "FormatoImpresoAduana");
            if (!aduana.isEmpty()) {
                f.insert(QStringLiteral("CodigoImpreso"), aduana);
                aduanaEncontrada = true;
            }
        }
        // The purchasing group the customer belongs to: its principal
        // customer's data and, failing the customer's own, its customs
        // code and template.
        const int codigoCliente = cliente.Entero(QStringLiteral("Codigo"));
        // The answer is kept even when it is 0, so a customer without a group costs one query and
        // not one per note. A customer listed in several groups takes the one with the lowest
        // LCENTRAL.Codigo.
        auto principalLeido = Cache.Principales.constFind(codigoCliente);
        if (principalLeido == Cache.Principales.cend())
            principalLeido = Cache.Principales.insert(
                codigoCliente,
                Fila({QStringLiteral("CENTRAL.CodigoClientePrincipal")},
                     QStringLiteral("FROM LCENTRAL LEFT OUTER JOIN CENTRAL ON LCENTRAL.Codigo = CENTRAL.Codigo WHERE "
                                    "LCENTRAL.CodigoCliente = ? ORDER BY LCENTRAL.Codigo LIMIT 1"),
                     {codigoCliente})
                    .Entero(QStringLiteral("CodigoClientePrincipal")));
        const int principal = principalLeido.value();
        // With no principal customer an empty row is used, which fails the Codigo test below, so
        // none of the CCompra columns are written.
        const TFilaListado grupo = principal != 0 ? Cliente(principal, Cache) : TFilaListado();
        if (grupo.Contiene(QStringLiteral("Codigo"))) {
            if (f.value(QStringLiteral("CodigoAduana")).toString().isEmpty())
                f.insert(QStringLiteral("CodigoAduana"), InstruccionListado(grupo, "CodigoAduana"));
            if (ListadoAduana && !aduanaEncontrada) {
                const QString aduana = InstruccionListado(grupo, "FormatoImpresoAduana");
                if (!aduana.isEmpty()) {
                    f.insert(QStringLiteral("CodigoImpreso"), aduana);
                    aduanaEncontrada = true;
                }
            }
            f.insert(QStringLiteral("CodigoClienteCCompra"), grupo.Valor(QStringLiteral("Codigo")));
            // The principal's columns go under the same names with a suffix, so Nombre becomes
            // NombreCCompra and does not overwrite the note's own Nombre.
            for (const char* c :
                 {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais", "CIF"})
                f.insert(QLatin1String(c) + QStringLiteral("CCompra"), grupo.Valor(QLatin1String(c)));
            f.insert(QStringLiteral("MembreteCCompra"), Membrete(grupo, fSeparadorMembrete));
        }
        if (ListadoAduana && !aduanaEncontrada)
            f.insert(QStringLiteral("CodigoImpreso"),
                     Fila({QStringLiteral("Codigo")},
                          QStringLiteral("FROM IMPRESO WHERE TipoDocumento = ? ORDER BY Codigo LIMIT 1"),
                          {QStringLiteral("Albaran Aduana")})
                         .Texto(QStringLiteral("Codigo")));
    }
    f.insert(QStringLiteral("CIF"), cif);
    // An empty text here means that the customer did not decide, either because valuation by
    // customer is off, the customer was not found or it has no such instruction. The general tick
    // box then answers for it.
    if (fAlbaranValoradoCliente.isEmpty())
        fAlbaranValoradoCliente = ListarAlbaranesValorados->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO");
    // Both conditions are needed. With the general box ticked, a customer with "NO" prints without
    // prices; with the box unticked, a customer with "SI" still prints without them.
    fValorado = ListarAlbaranesValorados->isChecked() && fAlbaranValoradoCliente == QLatin1String("SI");

    AsignarNombresCodigos(Albaran, f, Cache);
    copiar({"CodigoAgente",     "CodigoResponsableCuenta",
            "CodigoFPago",      "CodigoMoneda",
            "PlazoEntrega",     "Cambio",
            "CodigoTransporte", "CodigoReexpedidor",
            "SuPedido",         "TipoEmbalaje",
            "MarcasEmbalaje",   "NumeroBultos",
            "PesoNeto",         "PesoBruto",
            "Volumen",          "TipoPortes",
            "Incoterms",        "Reexpedidor",
            "CodigoAgrupacion", "Observaciones"});
    // Takes only the part of the note's remarks stored under this parameter name. The complete
    // remarks go into their own column, Observaciones, copied just above.
    QString observaciones;
    ValorParametro(QStringLiteral("Observaciones de Albarán"), Albaran.Texto(QStringLiteral("Observaciones")),
                   observaciones);
    f.insert(QStringLiteral("ObservacionesAlbaran"), observaciones);

    if (ModuloDatos && Cache.ConResponsabilidad.contains(numero)) {
        const QStringList campos{QStringLiteral("RealizadoPor"),       QStringLiteral("FechaRealizacion"),
                                 QStringLiteral("AprobadoPor"),        QStringLiteral("FechaAprobacion"),
                                 QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")};
        // The record is looked up by the note number followed by a bar, so note 1234 uses "1234|".
        // The values are read back by position, which makes the order of campos decide which
        // column each one lands in.
        const QVariant r = ModuloDatos->MirarRegistroResponsabilidad(QStringLiteral("ALBARAN"),
                                                                     QString::number(numero) + u'|', campos.join(u';'));
        if (!r.isNull()) {
            // The record answers texts; its dates go into the row as dates
            // (a text would not read in a date column and be left empty).
            const QVariantList v = r.toList();
            for (int i = 0; i < campos.size(); ++i) {
                QVariant valor = v.value(i);
                QDateTime fecha;
                // The prefix picks out the two date columns of the list; a date that cannot be
                // read becomes a null value.
                if (campos.at(i).startsWith(QLatin1String("Fecha")))
                    valor = fw::LeerFechaHoraRegional(valor.toString(), fecha) ? QVariant(fecha) : QVariant();
                f.insert(campos.at(i), valor);
            }
        }
    }

    // An unvalued note gets no amounts at all: the total columns are absent from the row, not set
    // to zero. The totals gathered for the block are passed on so that they are not calculated
    // again for each note.
    if (fValorado) {
        copiar({"PorcentajeRetencionIRPF"});
        AsignarTotalesAlbaran(Albaran, f, &Cache.Totales);
    }

    // The first line's order, the eco lines' amount and the electronic
    // transport document of the note (or "null"), as read for its block.
    const QList<TFilaListado> lineas = Cache.Lineas.value(numero);
    // A note without lines gets 0 here.
    f.insert(QStringLiteral("PrimerNumeroRegistro"),
             lineas.isEmpty() ? 0 : lineas.first().Entero(QStringLiteral("NumeroRegistro")));
    if (fImpuestoEcologico)
        f.insert(QStringLiteral("TotalImpuestoEco"), Cache.Eco.value(numero, 0.0));
    // The block only brings the document's key; its location takes one more query, made just for
    // the notes that have such a document.
    const QString documento = Cache.DocumentosTransporte.value(numero);
    f.insert(QStringLiteral("UrlVuRA"),
             documento.isEmpty()
                 ? QStringLiteral("null")
                 : Fila({QStringLiteral("Ubicacion")},
                        QStringLiteral("FROM VARUZUZO WHERE NombreTabla = ? AND Nombre = ? AND ClaveTabla = ?"),
                        {QStringLiteral("VURA"), QStringLiteral("pdfURL"), documento})
                       .Texto(QStringLiteral("Ubicacion")));
    return f;
}
