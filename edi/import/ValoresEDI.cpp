// The numbers, dates and qualifiers of a message file checked before it is
// recorded, walked as each reader walks it.
#include "edi/import/ValoresEDI.h"

#include "edi/import/LectorEDIFACT.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"

#include <QDate>
#include <QSet>

#include <array>
#include <initializer_list>
#include <optional>

namespace {

using TTipo = TLineaInstruccionEDI::TTipo;

// What a reader takes a mapped field for. FechaMes: EDIFACT's delivery
// date of a line, where CCYYMM is the month's first day. Codigo: the
// message type, which decides how the reader records lines ("ORDERS" at
// the end-of-line tag, "PO" the X12 order).
enum class TClaseValor { Texto, Numero, Entero, Fecha, FechaMes, Codigo };

bool EsCampo(const QString& Campo, std::initializer_list<const char*> Nombres)
{
    for (const char* n : Nombres)
        if (Campo == QLatin1String(n))
            return true;
    return false;
}

// The fields each reader reads as a number or a date, by section (as
// LectorEDIFACT.cpp, LectorX12.cpp, LectorVDA.cpp and LectorNexMart.cpp
// read them; VDA's call-off pairs are walked on their own).
TClaseValor ClaseValor(TFormatoEDI Formato, TSeccionEDI Seccion, const QString& Campo)
{
    using C = TClaseValor;
    using F = TFormatoEDI;
    // A field that matches no case comes back as Texto, which no walk tests, so a field that a
    // reader starts to read as a number or a date is checked only once it is listed here under its
    // section.
    switch (Seccion) {
    case TSeccionEDI::Cabecera:
        if (Campo == QLatin1String("FormatoMensaje") && (Formato == F::EDIFACT || Formato == F::X12))
            return C::Codigo;
        if (Campo == QLatin1String("FechaMensaje")
            || (Campo == QLatin1String("FechaEntrega") && (Formato == F::EDIFACT || Formato == F::X12)))
            return C::Fecha;
        return C::Texto;
    case TSeccionEDI::LineasCabecera:
    case TSeccionEDI::LineasPie:
        // X12 leaves here only for its header lines; its footer lines go on to the quantity and
        // last delivery note fields below, as both sections do for EDIFACT and VDA.
        if (Formato == F::NexMart || (Formato == F::X12 && Seccion == TSeccionEDI::LineasCabecera))
            return C::Texto;
        if (EsCampo(Campo, {"CantidadTotalSuministrada", "CantidadUltimoAlbaran"}))
            return C::Numero;
        if (Campo == QLatin1String("UltimoAlbaran"))
            return C::Entero;
        return Campo == QLatin1String("FechaUltimoAlbaran") ? C::Fecha : C::Texto;
    case TSeccionEDI::LineasLineas:
        if (Formato == F::EDIFACT) {
            if (EsCampo(Campo, {"Cantidad", "CantidadAtraso", "CantidadUrgente", "PrecioBruto", "PrecioNeto", "Dto1"}))
                return C::Numero;
            // FechaMes rather than Fecha, so that a six-digit 202405 is taken as 20240501 and not
            // handed on as a six-digit date.
            return Campo == QLatin1String("FechaEntrega") ? C::FechaMes : C::Texto;
        }
        if (Formato == F::X12) {
            if (EsCampo(Campo, {"Cantidad", "Precio"}))
                return C::Numero;
            return Campo == QLatin1String("FechaEntrega") ? C::Fecha : C::Texto;
        }
        // VDA ends here too. Its Cantidad and FechaEntrega of this section are tested slot by slot
        // in ValoresVDA and never ask for a class.
        return C::Texto;
    case TSeccionEDI::Lineas:
        if (Formato != F::NexMart)
            return C::Texto;
        if (EsCampo(Campo, {"Cantidad", "Precio", "Descuento1", "Descuento2", "Descuento3"}))
            return C::Numero;
        return Campo == QLatin1String("FechaEntrega") ? C::Fecha : C::Texto;
    default:
        return C::Texto;
    }
}

bool SoloDigitos(QStringView Texto)
{
    // Without this test an empty text would pass, as the loop would find nothing to refuse. The
    // comparison with '0' to '9' also keeps out the other Unicode digits that QChar::isDigit
    // accepts.
    if (Texto.isEmpty())
        return false;
    for (const QChar c : Texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The date a reader reads from a value: "-" and "/" dropped, digits only;
// a length the reader would tell as a wrong format reads as none.
QDate FechaLeida(const QString& Valor, bool Mes)
{
    QString t = Valor;
    t.remove(u'-').remove(u'/');
    if (!SoloDigitos(t))
        return QDate();
    // The day has to be added before the conversion. With Mes set, 2024-05 loses its dash, becomes
    // 20240501 and reads as a full date; without Mes it goes on as the six digits 202405.
    if (Mes && t.size() == 6)
        t += QStringLiteral("01");
    // Five, six, and eight or more digits go on to the conversion. Seven digits, such as 2024051,
    // or fewer than five give a null date, which callers see through isValid().
    if (t.size() != 5 && t.size() != 6 && t.size() < 8)
        return QDate();
    return TMDOdette::FechaTextoEDI(t);
}

// toInt gives 0 for a text that is no number, so callers test length and digits first. The slices
// they pass have at most four digits and cannot overflow.
int EnteroDe(QStringView Texto)
{
    return Texto.toInt();
}

// CCYYMMDD, then HHMM or HHMMSS when Largo says so.
bool FechaHoraValida(QStringView Texto, qsizetype Largo)
{
    // The order matters: length and digits are settled before the slices are converted. QDate then
    // refuses days that do not exist, so 20240230 fails although all its characters are digits.
    if (Texto.size() != Largo || !SoloDigitos(Texto)
        || !QDate(EnteroDe(Texto.left(4)), EnteroDe(Texto.mid(4, 2)), EnteroDe(Texto.mid(6, 2))).isValid())
        return false;
    // Largo is 8, 12 or 14. With 12, 202405172359 passes on hour 23 and minute 59 and the seconds
    // are not looked at; 202405172400 fails because the hour must be below 24.
    return Largo == 8
           || (EnteroDe(Texto.mid(8, 2)) < 24 && EnteroDe(Texto.mid(10, 2)) < 60
               && (Largo == 12 || EnteroDe(Texto.mid(12, 2)) < 60));
}

// Whether a DTM's date has the layout of its format qualifier; none when
// the qualifier is not one the reader reads (a week, CCYYWW of 616, would be
// read as a month: the date would move).
std::optional<bool> FormatoFechaDTM(const QString& Calificador, const QString& Valor)
{
    // A range needs exactly two parts around one dash, each a full date of the given length:
    // 20240501-20240531 passes with 8, while a single date, or one written with dashes inside,
    // does not.
    const auto rango = [&](qsizetype Largo) {
        const QStringList partes = Valor.split(u'-');
        return partes.size() == 2 && FechaHoraValida(partes[0], Largo) && FechaHoraValida(partes[1], Largo);
    };
    const auto mesOSemana = [&](int Maximo) {
        return Valor.size() == 6 && SoloDigitos(Valor) && EnteroDe(QStringView(Valor).mid(4, 2)) >= 1
               && EnteroDe(QStringView(Valor).mid(4, 2)) <= Maximo;
    };
    // This layout has a two-digit year, so FechaHoraValida, which takes the first four digits as
    // the year, cannot test it. The six digits go through the EDI date conversion instead.
    if (Calificador == QLatin1String("101"))
        return Valor.size() == 6 && SoloDigitos(Valor) && TMDOdette::FechaTextoEDI(Valor).isValid();
    if (Calificador == QLatin1String("102"))
        return FechaHoraValida(Valor, 8);
    if (Calificador == QLatin1String("203"))
        return FechaHoraValida(Valor, 12);
    if (Calificador == QLatin1String("204"))
        return FechaHoraValida(Valor, 14);
    if (Calificador == QLatin1String("610"))
        return mesOSemana(12);
    if (Calificador == QLatin1String("718"))
        return rango(8);
    if (Calificador == QLatin1String("719"))
        return rango(12);
    // No value is not the same as false. False makes ValoresEDIFACT report a date that does not
    // fit its format; no value makes it report the format itself, or, when the format is empty, go
    // on to the general date test.
    return std::nullopt;
}

// A code as a code list gives it: one to three upper-case letters or
// digits; only digits where the segment's list is numeric (the qualifiers of
// QTY, DTM, LOC, SCC …), only letters where it is alphabetic (RFF, NAD,
// PRI …). A qualifier of the list that no mapping line reads is still
// ignored; one no code of the list can be is a damaged one.
bool CalificadorValido(const QString& Texto, const QString& Etiqueta = QString())
{
    static const QSet<QString> numericas = {"QTY", "DTM", "LOC", "SCC", "MOA", "PIA", "TDT", "CUX",
                                            "TAX", "GIR", "PCD", "PAT", "RNG", "DOC"};
    static const QSet<QString> alfabeticas = {"RFF", "NAD", "PRI", "CTA", "FTX", "ALC"};
    const bool digitos = numericas.contains(Etiqueta), letras = alfabeticas.contains(Etiqueta);
    // The limit of three characters holds only when a segment name is given. ValorLegible checks
    // the message type without one, so that a longer code such as ORDERS passes.
    if (Texto.isEmpty() || (!Etiqueta.isEmpty() && Texto.size() > 3))
        return false;
    for (const QChar c : Texto) {
        const bool letra = c >= u'A' && c <= u'Z', digito = c >= u'0' && c <= u'9';
        // A segment name in neither set may mix letters and digits. So ON passes for RFF but not
        // for DTM, 137 passes for DTM but not for RFF, and lower case fails for both.
        if (!(letra || digito) || (digitos && !digito) || (letras && !letra))
            return false;
    }
    return true;
}

// Whether a value of its class reads; the reason's ending when not.
bool ValorLegible(TClaseValor Clase, const QString& Valor, QString& Motivo)
{
    double numero = 0;
    bool ok = true;
    // Motivo must arrive empty, because the result is read from it at the end: a text left from an
    // earlier value would make this one fail. The callers declare a new one for each value and
    // skip empty values beforehand.
    switch (Clase) {
    case TClaseValor::Numero:
        if (!TMDOdette::LeerNumeroEDI(Valor, numero))
            Motivo = QStringLiteral("no es un número");
        break;
    case TClaseValor::Entero:
        // Blanks around the number are allowed. A number beyond the range of int also fails:
        // 3000000000 has only digits but is still reported as no whole number.
        Valor.trimmed().toInt(&ok);
        if (!ok)
            Motivo = QStringLiteral("no es un número entero");
        break;
    case TClaseValor::Codigo:
        if (!CalificadorValido(Valor))
            Motivo = QStringLiteral("no es un código");
        break;
    case TClaseValor::Fecha:
    case TClaseValor::FechaMes:
        if (!FechaLeida(Valor, Clase == TClaseValor::FechaMes).isValid())
            Motivo = QStringLiteral("no es una fecha");
        break;
    default:
        break;
    }
    return Motivo.isEmpty();
}

// Donde brings its own preposition, so the three parts join into one sentence: 12A, found in
// QTY+1:12A, gives «el valor «12A» del segmento «QTY+1:12A» no es un número».
QString RechazoValor(const QString& Valor, const QString& Donde, const QString& Motivo)
{
    return QStringLiteral("el valor «") + Valor + QStringLiteral("» ") + Donde + u' ' + Motivo;
}

bool EsMapeo(const TLineaInstruccionEDI& Ins)
{
    return Ins.Tipo == TTipo::Mapeo && !Ins.Valor.isEmpty();
}

// The segment names that a mapping line gives with a qualifier: the text
// of its tag before the first of the separators.
QSet<QString> NombresConCalificador(const QStringList& Etiquetas, const QString& Separadores)
{
    QSet<QString> r;
    for (const QString& e : Etiquetas) {
        qsizetype i = 0;
        while (i < e.size() && !Separadores.contains(e.at(i)))
            ++i;
        // DTM+137 gives DTM. A tag without a separator, such as BGM, gives nothing, so its
        // segments are not held to a qualifier; the empty tags that stand for other instruction
        // lines drop out here too.
        if (i > 0 && i < e.size())
            r.insert(e.left(i));
    }
    return r;
}

bool ValoresEDIFACT(const QStringList& Lineas, const TInstruccionesEDI& Ins, QString& Falta)
{
    // The same syntax object serves the split, the mapping tags and the element look-ups, so that
    // all of them work with the same separators.
    TSintaxisEDIFACT s;
    const QList<QStringList> segmentos = SegmentosEDIFACT(Lineas, s);
    const QList<TSeccionEDI> secciones = SeccionesInstrucciones(Ins);
    QStringList etiquetas;
    // Lines that are not mappings still add an empty entry, which keeps etiquetas[i] in step with
    // Ins.Lineas[i] and secciones[i]. As startsWith accepts an empty text, the loop below has to
    // ask EsMapeo first.
    for (const TLineaInstruccionEDI& l : Ins.Lineas)
        etiquetas << (EsMapeo(l) ? EtiquetaEnSintaxis(l.Etiqueta, s) : QString());
    const QString separadores = QString(s.Elemento) + s.Componente;
    const QSet<QString> calificados = NombresConCalificador(etiquetas, separadores);
    for (const QStringList& linea : segmentos)
        for (const QString& segmento : linea) {
            qsizetype t = 0;
            while (t < segmento.size() && !separadores.contains(segmento.at(t)))
                ++t;
            const QString etiqueta = segmento.left(t);
            const QString donde = QStringLiteral("del segmento «") + segmento + u'»';
            // Elements count from 1 with the segment name as the first. In DTM+137:20240517:102
            // the qualifier 137 is element 2, component 1; the date is component 2 and its format
            // component 3. A missing qualifier is refused like a damaged one.
            if (calificados.contains(etiqueta)) {
                const QString calificador = ValorEDIFACT(segmento, 2, 1, s);
                if (!CalificadorValido(calificador, etiqueta)) {
                    Falta = QStringLiteral("el segmento «") + segmento
                            + QStringLiteral("» tiene un calificador que no es válido («") + calificador
                            + QStringLiteral("»)");
                    return false;
                }
            }
            // The search does not stop at the first match, since several mapping lines may read
            // different elements of one segment. The first value that fails ends the whole check
            // and is the one Falta names.
            for (qsizetype i = 0; i < Ins.Lineas.size(); ++i) {
                const TLineaInstruccionEDI& l = Ins.Lineas[i];
                if (!EsMapeo(l) || !segmento.startsWith(etiquetas[i]))
                    continue;
                const TClaseValor clase = ClaseValor(TFormatoEDI::EDIFACT, secciones[i], l.Campo);
                const int e = l.Numeros.value(0, 0), c = l.Numeros.value(1, 0);
                const QString valor = ValorEDIFACT(segmento, e, c, s);
                if (clase == TClaseValor::Texto || valor.isEmpty())
                    continue;
                // Only the date position of a DTM is judged by its format qualifier. For
                // DTM+2:20240230:102 the value is 20240230 and the format 102, and it is refused
                // because that day does not exist.
                if (clase != TClaseValor::Numero && clase != TClaseValor::Entero && etiqueta == QLatin1String("DTM")
                    && e == 2 && c == 2) {
                    const QString formato = ValorEDIFACT(segmento, 2, 3, s);
                    if (const std::optional<bool> r = FormatoFechaDTM(formato, valor)) {
                        if (!*r) {
                            Falta =
                                RechazoValor(valor, donde, QStringLiteral("no es una fecha en el formato ") + formato);
                            return false;
                        }
                        // The stated format has already settled this value, so the general test
                        // below, which goes by the number of digits alone, must not judge it
                        // again.
                        continue;
                    }
                    // A format the reader does not read would move the date.
                    if (!formato.isEmpty()) {
                        Falta = QStringLiteral("el segmento «") + segmento
                                + QStringLiteral("» tiene un formato de fecha que no se lee («") + formato
                                + QStringLiteral("»)");
                        return false;
                    }
                }
                // Numbers, whole numbers, codes and dates outside a DTM arrive here, and also a
                // DTM date whose format qualifier is empty.
                QString motivo;
                if (!ValorLegible(clase, valor, motivo)) {
                    Falta = RechazoValor(valor, donde, motivo);
                    return false;
                }
            }
        }
    return true;
}

// X12 and NexMart: segments of elements split at one character.
bool ValoresPartidos(TFormatoEDI Formato, const QStringList& Lineas, const TInstruccionesEDI& Ins, QString& Falta)
{
    const bool x12 = Formato == TFormatoEDI::X12;
    const QChar separador = x12 ? u'*' : u';';
    const QList<TSeccionEDI> secciones = SeccionesInstrucciones(Ins);
    QStringList etiquetas;
    for (const TLineaInstruccionEDI& l : Ins.Lineas)
        etiquetas << (EsMapeo(l) ? l.Etiqueta : QString());
    // For NexMart the set stays empty, which switches off the qualifier test below for its
    // records.
    const QSet<QString> calificados = x12 ? NombresConCalificador(etiquetas, QString(separador)) : QSet<QString>();
    for (const QString& linea : Lineas) {
        QStringList segmentos;
        if (x12) {
            for (const QString& s : linea.split(u'~')) {
                // The first empty piece ends the line: A*1~B*2~ gives two segments and then stops,
                // and whatever follows a doubled ~ is not walked.
                if (s.isEmpty())
                    break;
                segmentos << s;
            }
        } else {
            segmentos = SegmentosNexMart(linea);
        }
        for (const QString& segmento : segmentos) {
            const QStringList elementos = segmento.split(separador);
            const QString donde =
                (x12 ? QStringLiteral("del segmento «") : QStringLiteral("del registro «")) + segmento + u'»';
            // split returns at least one piece, so first() exists even without a separator. A
            // segment that ends after its name yields an empty qualifier through value(1), and
            // that is refused.
            if (calificados.contains(elementos.first())
                && !CalificadorValido(elementos.value(1), elementos.first())) {
                Falta = QStringLiteral("el segmento «") + segmento
                        + QStringLiteral("» tiene un calificador que no es válido («") + elementos.value(1)
                        + QStringLiteral("»)");
                return false;
            }
            for (qsizetype i = 0; i < Ins.Lineas.size(); ++i) {
                const TLineaInstruccionEDI& l = Ins.Lineas[i];
                // X12 reads component 1 only.
                if (!EsMapeo(l) || !segmento.startsWith(l.Etiqueta) || (x12 && l.Numeros.value(1) != 1))
                    continue;
                // The element number counts the segment name as 1, hence e - 1: in PO1*1*50 number
                // 3 is index 2, the 50. A missing number gives 0 and an element beyond the end
                // gives an empty text; neither is tested.
                const int e = l.Numeros.value(0);
                const QString valor = e >= 1 ? SinBlancosFinalesEDI(elementos.value(e - 1)) : QString();
                const TClaseValor clase = ClaseValor(Formato, secciones[i], l.Campo);
                QString motivo;
                if (clase != TClaseValor::Texto && !valor.isEmpty() && !ValorLegible(clase, valor, motivo)) {
                    Falta = RechazoValor(valor, donde, motivo);
                    return false;
                }
            }
        }
    }
    return true;
}

QString SubcadenaVDA(const QString& Registro, int Posicion, int Largo)
{
    // Positions count from 1, so position 6 with length 3 takes the characters at indexes 5 to 7.
    // Instruction numbers that are absent arrive as 0 and yield an empty text.
    if (Posicion < 1 || Largo < 1)
        return QString();
    return SinBlancosFinalesEDI(Registro.mid(Posicion - 1, Largo));
}

// A VDA slot's date: YYMMDD, its week and month-end forms, backlog and
// immediate need.
bool FechaHuecoLegible(const QString& Valor)
{
    QString t = Valor;
    t.remove(u'-').remove(u'/');
    if (!SoloDigitos(t) || (t.size() != 5 && t.size() != 6 && t.size() < 8))
        return false;
    QString tipo;
    // A slot without a calendar date still passes when the call gives it a type. The call stands
    // on the left of || so that tipo is filled before it is looked at.
    return FechaHuecoVDA(Valor, tipo).isValid() || !tipo.isEmpty();
}

bool ValoresVDA(const QStringList& Lineas, const TInstruccionesEDI& Ins, QString& Falta)
{
    constexpr int kHuecos = 8;
    const QList<TSeccionEDI> secciones = SeccionesInstrucciones(Ins);
    // The slots' quantities as the reader keeps them: until a record of
    // dates records them, or a new article.
    std::array<double, kHuecos> cantidades{};
    int n = 0;
    for (const QString& registro : RegistrosVDA(Lineas)) {
        ++n;
        // arg(n) is applied before the record's text is appended, so a percent sign in the record
        // cannot be taken for a placeholder.
        const QString donde = QStringLiteral("del registro %1 («").arg(n) + registro.left(10) + u'»' + u')';
        for (qsizetype i = 0; i < Ins.Lineas.size(); ++i) {
            const TLineaInstruccionEDI& l = Ins.Lineas[i];
            if (!EsMapeo(l) || !registro.startsWith(l.Etiqueta))
                continue;
            const bool cantidad = l.Campo == QLatin1String("Cantidad");
            // Quantities and dates meet through cantidades, so the order of the instruction lines
            // counts: a date line tests only the slots whose quantity was read before it, in this
            // record or an earlier one.
            if (secciones[i] == TSeccionEDI::LineasLineas && (cantidad || l.Campo == QLatin1String("FechaEntrega"))) {
                bool grabado = false;
                for (int h = 0; h < kHuecos; ++h) {
                    // Each slot has a pair of numbers, position and length: slot 0 uses numbers 0
                    // and 1, slot 3 uses 6 and 7. An instruction with fewer pairs leaves its
                    // remaining slots empty.
                    const QString v = SubcadenaVDA(registro, l.Numeros.value(2 * h), l.Numeros.value(2 * h + 1));
                    if (cantidad) {
                        if (!v.isEmpty() && !TMDOdette::LeerNumeroEDI(v, cantidades[h])) {
                            Falta = RechazoValor(v, donde, QStringLiteral("no es un número"));
                            return false;
                        }
                        // A blank quantity must clear the slot, or the amount of an earlier record
                        // would remain and have a date tested that belongs to no quantity.
                        if (v.isEmpty())
                            cantidades[h] = 0;
                    } else if (cantidades[h] != 0) {
                        // Slots with quantity 0 never get here, so filler in their date columns
                        // does not refuse the file. With quantities 100 and 0, only the first date
                        // is tested.
                        if (!v.isEmpty() && !FechaHuecoLegible(v)) {
                            Falta = RechazoValor(v, donde, QStringLiteral("no es una fecha"));
                            return false;
                        }
                        grabado = grabado || !v.isEmpty();
                    }
                }
                // The quantities are cleared after the whole row of slots, not at the first date,
                // so that the later slots are still tested. If all the dates were blank, they wait
                // for the next date line.
                if (grabado)
                    cantidades.fill(0);
                continue;
            }
            const QString valor = SubcadenaVDA(registro, l.Numeros.value(0), l.Numeros.value(1));
            if (valor.isEmpty())
                continue;
            // A new article drops quantities still waiting for dates. This stands after the empty
            // test, so a blank article code leaves them as they are.
            if (secciones[i] == TSeccionEDI::LineasCabecera && EsCampo(l.Campo, {"CodigoAlternativo", "CodigoEAN"}))
                cantidades.fill(0);
            const TClaseValor clase = ClaseValor(TFormatoEDI::VDA, secciones[i], l.Campo);
            QString motivo;
            if (!ValorLegible(clase, valor, motivo)) {
                Falta = RechazoValor(valor, donde, motivo);
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool ComprobarValoresEDI(TFormatoEDI Formato, const QStringList& Lineas, const TInstruccionesEDI& Instrucciones,
                         QString& Falta)
{
    // The walks write Falta only when they refuse a value, so clearing it here makes an empty text
    // go with true, whatever the caller passed in.
    Falta.clear();
    switch (Formato) {
    case TFormatoEDI::EDIFACT:
        return ValoresEDIFACT(Lineas, Instrucciones, Falta);
    case TFormatoEDI::X12:
    case TFormatoEDI::NexMart:
        return ValoresPartidos(Formato, Lineas, Instrucciones, Falta);
    case TFormatoEDI::VDA:
        return ValoresVDA(Lineas, Instrucciones, Falta);
    default:
        // A format without a walk of its own is accepted with none of its values tested.
        return true;
    }
}
