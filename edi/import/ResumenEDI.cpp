// The walks of the summaries: each format's units read as its reader reads
// them, only the header's number, date, type name and supplier code and the
// delivery point kept.
#include "edi/import/LectorEDIFACT.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"
#include "platform/format/Regional.h"

#include <functional>

namespace {

// A value that is no date is shown as the zero date in the short regional format instead of being
// dropped, so each date field that was read keeps its entry in the list of dates.
QString TextoFechaResumen(const QString& Valor)
{
    const QDate f = TMDOdette::FechaCampoEDI(Valor);
    return (f.isValid() ? f : fw::FechaCero().date()).toString(fw::AjustesRegionales().FormatoFechaCorta);
}

// Numbers and dates pile up, one entry for each value found, because a file may hold several
// messages. Format, supplier and delivery points are overwritten, so the last value found is the
// one kept. Fields other than these are ignored.
void Anotar(TFormatoEDI Formato, TSeccionEDI Seccion, const QString& Campo, const QString& Valor, TDatosResumenEDI& D)
{
    if (Seccion == TSeccionEDI::Cabecera) {
        if (Campo == QLatin1String("NumeroMensaje"))
            D.Numeros << Valor;
        else if (Campo == QLatin1String("FechaMensaje"))
            D.Fechas << TextoFechaResumen(Valor);
        else if (Campo == QLatin1String("FormatoMensaje"))
            D.Formato =
                Formato == TFormatoEDI::X12 && Valor == QLatin1String("PO") ? QStringLiteral("X12 850 PEDIDOS") : Valor;
        else if (Campo == QLatin1String("SuProveedor"))
            D.Proveedor = Valor;
        else if (Formato == TFormatoEDI::NexMart && Campo == QLatin1String("PuntoDescarga"))
            D.Punto = Valor;
        else if (Formato == TFormatoEDI::NexMart && Campo == QLatin1String("PuntoDescargaCentral"))
            D.PuntoCentral = Valor;
    } else if (Seccion == TSeccionEDI::LineasCabecera && Formato != TFormatoEDI::NexMart
               && Campo == QLatin1String("PuntoDescarga")) {
        // NexMart gives its delivery point in the header and is kept out of this branch. For the
        // others each later article replaces the point, and the last one stays.
        D.Punto = Valor;
    }
}

// Every unit against every mapping line, the section carried on.
void Recorrer(TFormatoEDI Formato, const QStringList& Unidades, const TInstruccionesEDI& Ins,
              const std::function<QString(const QString& Unidad, const TLineaInstruccionEDI& Linea)>& ValorDe,
              TDatosResumenEDI& D)
{
    // Declared outside the loop over the units, so the section is not reset for each one:
    // instructions standing before the first section line take, from the second unit on, the last
    // section of the list.
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const QString& unidad : Unidades)
        for (const TLineaInstruccionEDI& l : Ins.Lineas) {
            if (l.Tipo == TLineaInstruccionEDI::TTipo::Seccion) {
                seccion = l.Seccion;
                continue;
            }
            if (l.Tipo != TLineaInstruccionEDI::TTipo::Mapeo || l.Valor.isEmpty() || !unidad.startsWith(l.Etiqueta))
                continue;
            const QString valor = ValorDe(unidad, l);
            // An empty value is not noted. Otherwise a blank field in a later unit would wipe a
            // supplier or a point already found, or add an empty entry to the numbers.
            if (!valor.isEmpty())
                Anotar(Formato, seccion, l.Campo, valor, D);
        }
}

} // namespace

void ResumirMensajeEDI(TFormatoEDI Formato, const QString& Texto, const TInstruccionesEDI& Ins, TDatosResumenEDI& D)
{
    const QStringList lineas = TMDOdette::LineasTexto(Texto);
    QStringList unidades;
    switch (Formato) {
    case TFormatoEDI::EDIFACT: {
        // The same s goes first to the split into segments and then, by reference, to the reading
        // of each value, so the split has to run before the walk.
        TSintaxisEDIFACT s;
        for (const QStringList& segmentos : SegmentosEDIFACT(lineas, s))
            unidades << segmentos;
        Recorrer(
            Formato, unidades, Ins,
            [&](const QString& u, const TLineaInstruccionEDI& l) {
                return ValorEDIFACT(u, l.Numeros.value(0), l.Numeros.value(1), s);
            },
            D);
        return;
    }
    case TFormatoEDI::X12:
        for (const QString& linea : lineas)
            for (const QString& s : linea.split(u'~')) {
                // The first empty piece ends the line and is not just skipped: "A~B~~C" gives A
                // and B. The piece after a closing "~" is dropped the same way.
                if (s.isEmpty())
                    break;
                unidades << s;
            }
        Recorrer(
            Formato, unidades, Ins,
            [](const QString& u, const TLineaInstruccionEDI& l) {
                // Positions count from 1 and the tag is the first: in "BEG*00*SA", 1 is BEG and 3
                // is SA. A second number other than 1 gives no value.
                const int e = l.Numeros.value(0);
                return l.Numeros.value(1) == 1 && e >= 1 ? SinBlancosFinalesEDI(u.section(u'*', e - 1, e - 1))
                                                         : QString();
            },
            D);
        return;
    case TFormatoEDI::VDA:
        unidades = RegistrosVDA(lineas);
        Recorrer(
            Formato, unidades, Ins,
            [](const QString& u, const TLineaInstruccionEDI& l) {
                // Start and length, the start counted from 1: 4 and 3 take the characters 4 to 6,
                // that is mid(3, 3).
                const int p = l.Numeros.value(0), n = l.Numeros.value(1);
                return p >= 1 && n >= 1 ? SinBlancosFinalesEDI(u.mid(p - 1, n)) : QString();
            },
            D);
        return;
    case TFormatoEDI::NexMart:
        for (const QString& linea : lineas)
            unidades << SegmentosNexMart(linea);
        Recorrer(
            Formato, unidades, Ins,
            [](const QString& u, const TLineaInstruccionEDI& l) {
                // Fields count from 1, the record's tag included: in "HDR;A;B" field 3 is B.
                const int f = l.Numeros.value(0);
                return f >= 1 ? SinBlancosFinalesEDI(u.section(u';', f - 1, f - 1)) : QString();
            },
            D);
        return;
    case TFormatoEDI::XML: {
        TDocumentoXmlEDI doc;
        QString motivo;
        // A document that cannot be read leaves D as it came, and motivo is not shown to the user
        // from here.
        if (!doc.Leer(Texto, motivo))
            return;
        QString atributo;
        TSeccionEDI seccion = TSeccionEDI::Ninguna;
        // XML is not cut into units: each instruction asks the whole document once, so a mapping
        // line adds one number or date at most.
        for (const TLineaInstruccionEDI& l : Ins.Lineas) {
            if (l.Tipo == TLineaInstruccionEDI::TTipo::Seccion) {
                seccion = l.Seccion;
                continue;
            }
            if (l.Tipo != TLineaInstruccionEDI::TTipo::Mapeo || l.Valor.isEmpty())
                continue;
            // The attribute type counts only for the instructions after it, so the system section
            // must come before the header in the configuration.
            if (seccion == TSeccionEDI::Sistema && l.Campo == QLatin1String("TipoAtributo")) {
                atributo = l.Valor;
            } else if (seccion == TSeccionEDI::Cabecera) {
                const bool texto = atributo.isEmpty() || atributo == QLatin1String("Texto");
                // The header reads either the text or "value", whatever other attribute is
                // configured, while the delivery point below passes the configured name itself.
                const QString v = doc.Valor(l.Valor, texto ? QString() : QStringLiteral("value"));
                if (!v.isEmpty())
                    Anotar(Formato, seccion, l.Campo, v, D);
            } else if (seccion == TSeccionEDI::LineasCabecera && l.Campo == QLatin1String("PuntoDescarga")) {
                const QString v = doc.Valor(l.Valor, atributo);
                if (!v.isEmpty())
                    D.Punto = v;
            }
        }
        return;
    }
    }
}
