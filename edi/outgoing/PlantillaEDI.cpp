// The template engine of the outgoing EDI messages: sections, the line
// algorithm, the counters of each standard and the engine's own fields.
#include "edi/outgoing/PlantillaEDI.h"

#include "edi/module/TMDOdette.h"
#include "platform/format/Windows1252.h"

void TEstadoPlantillaEDI::ReiniciarContadores()
{
    NumeroSegmentos = 0;
    NumeroSegmentosVDA.fill(0);
    // The next HL line of an X12 message is numbered 1 again. TipoJerarquia is not among the
    // values cleared, so whoever sets it must also reset it.
    NivelJerarquico = NivelJerarquicoPadre = NivelJerarquicoContenedor = 0;
    NivelEnvio = NivelPedido = NivelEmbalaje = 0;
}

TMotorPlantillaEDI::TMotorPlantillaEDI(TGeneradorPlantillaEDI Generador, const QString& TipoMensaje,
                                       TFuncionCampo Funcion)
    : fGenerador(Generador), fFuncion(std::move(Funcion))
{
    // EDIFACT is the rule unless a despatch advice names another. Three characters are compared
    // with their case, so "X12 856" gives "X12" and "DESADV" stays with EDIFACT.
    fRegla = QStringLiteral("EDIFACT");
    if (Generador == TGeneradorPlantillaEDI::Albaran) {
        const QString tipo = TipoMensaje.left(3);
        if (tipo == QLatin1String("X12") || tipo == QLatin1String("VDA"))
            fRegla = tipo;
        for (const char* s : {"SISTEMA", "CABECERA", "LINEAS_CABECERA", "LINEAS_LINEAS", "LINEAS_PIE",
                              "LINEAS_CONTENEDOR", "PIE"})
            fCabeceras.insert(u'[' + QLatin1String(s) + u']', QLatin1String(s));
    } else {
        for (const char* s : {"SISTEMA", "CABECERA", "LINEAS", "PIE"})
            fCabeceras.insert(u'[' + QLatin1String(s) + u']', QLatin1String(s));
        // The order response takes "[LINEA]" and "[LINEAS]" for the same section; lines under
        // either header are joined in one list.
        fCabeceras.insert(QStringLiteral("[LINEA]"), QStringLiteral("LINEAS"));
    }
}

// Loading replaces the earlier sections whole but leaves Salida and Estado alone, so it belongs
// before the first section is written.
void TMotorPlantillaEDI::CargarSeccionesPlantilla(const QString& Plantilla)
{
    fSecciones.clear();
    QString actual;
    for (const QString& linea : TMDOdette::LineasTexto(Plantilla)) {
        if (linea.startsWith(QLatin1String("//")))
            continue;
        if (linea.startsWith(u'[')) {
            const auto c = fCabeceras.constFind(linea);
            // A bracketed line that matches no header is dropped without closing the current
            // section: the lines after it still join the section before it.
            if (c != fCabeceras.constEnd())
                actual = c.value();
            continue;
        }
        // A header that appears twice adds to the same list, in template order.
        if (!actual.isEmpty())
            fSecciones[actual].append(linea);
    }
}

QStringList TMotorPlantillaEDI::LineasSeccion(const QString& Seccion) const
{
    return fSecciones.value(Seccion);
}

// A section the template lacks gives an empty list and writes nothing, so the generator can run
// its whole sequence without asking what the template holds.
void TMotorPlantillaEDI::EscribirSeccion(const QString& Seccion, const QString& Etiqueta, const QString& Lote)
{
    const QStringList lineas = fSecciones.value(Seccion);
    if (Seccion == QLatin1String("SISTEMA")) {
        if (fGenerador == TGeneradorPlantillaEDI::Albaran)
            for (const QString& l : lineas)
                Estado.ModoSistema = l;
        return;
    }
    for (const QString& l : lineas)
        EscribirLineaMensaje(l, Etiqueta, Lote);
}

// Callers may hand over single lines as well as whole sections, which is why comment lines are
// turned away here again.
void TMotorPlantillaEDI::EscribirLineaMensaje(const QString& Linea, const QString& Etiqueta, const QString& Lote)
{
    if (Linea.startsWith(QLatin1String("//")))
        return;
    // Counting comes before substitution so that a trailer's own placeholder already includes the
    // trailer line. If substitution then throws, the line is counted but not appended.
    ContarLinea(Linea);
    Salida.append(SustituirCamposLinea(Linea, Etiqueta, Lote));
}

// Works on the template line, before any placeholder is filled: the segment or record name has to
// stand literally at its start to be recognised. One template line counts as one segment.
void TMotorPlantillaEDI::ContarLinea(const QString& Linea)
{
    if (fRegla == QLatin1String("VDA")) {
        // "711" … "719": one more record of that type.
        if (Linea.size() >= 3 && Linea.at(0) == u'7' && Linea.at(1) == u'1' && Linea.at(2) >= u'1'
            && Linea.at(2) <= u'9')
            ++Estado.NumeroSegmentosVDA[Linea.at(2).unicode() - '1'];
        return;
    }
    if (fRegla == QLatin1String("X12")) {
        // The interchange and group envelopes stay out of the count; ST and SE are in it, as the
        // SE trailer expects.
        for (const char* p : {"ISA*", "GS*", "GE*", "IEA*"})
            if (Linea.startsWith(QLatin1String(p)))
                return;
        ++Estado.NumeroSegmentos;
        if (Linea.startsWith(QLatin1String("HL*")))
            NivelX12(Linea);
        return;
    }
    const QString tres = Linea.left(3);
    // UNB is counted while UNT is not. With UNB, UNH, BGM and UNT the count at the UNT line is 3,
    // the number of segments from UNH to UNT inclusive.
    if (tres != QLatin1String("UNA") && tres != QLatin1String("UNT") && tres != QLatin1String("UNZ"))
        ++Estado.NumeroSegmentos;
}

void TMotorPlantillaEDI::NivelX12(const QString& Linea)
{
    auto& e = Estado;
    ++e.NivelJerarquico;
    // The level code is the fourth element of the template line itself,
    // compared whole: "S~" is no level.
    const QString codigo = Linea.section(u'*', 3, 3);
    if (codigo == QLatin1String("S")) {
        e.NivelEnvio = e.NivelJerarquico;
        e.NivelJerarquicoPadre = 0;
    } else if (codigo == QLatin1String("O")) {
        e.NivelPedido = e.NivelJerarquico;
        e.NivelJerarquicoPadre = e.NivelEnvio;
    } else if (codigo == QLatin1String("T")) {
        e.NivelJerarquicoContenedor = e.NivelJerarquico;
        e.NivelJerarquicoPadre = e.NivelPedido;
    } else if (codigo == QLatin1String("P")) {
        e.NivelEmbalaje = e.NivelJerarquico;
        // A package hangs from the container when one has been opened, and directly from the order
        // when the message has no container level.
        e.NivelJerarquicoPadre = e.NivelJerarquicoContenedor > 0 ? e.NivelJerarquicoContenedor : e.NivelPedido;
    } else if (codigo == QLatin1String("I")) {
        e.NivelJerarquicoPadre = e.NivelEmbalaje;
    }
}

// Asked before the generator's function, so in a despatch advice these names cannot be answered
// differently by the generator. Valor is written only when the result is true.
bool TMotorPlantillaEDI::CampoMotor(const QString& Campo, const QString& Formato, QString& Valor) const
{
    // The order response answers its own NumeroSegmentos through its field function.
    if (fGenerador != TGeneradorPlantillaEDI::Albaran)
        return false;
    const auto& e = Estado;
    if (Campo == QLatin1String("Matricula")) {
        Valor = DatoConFormato(Formato, Matricula);
    } else if (Campo == QLatin1String("NumeroSegmentos")) {
        // Plain digits: a format given with this field has no effect, unlike the other counters.
        Valor = QString::number(e.NumeroSegmentos);
    } else if (Campo.size() == 18 && Campo.startsWith(QLatin1String("NumeroSegmentos71")) && Campo.at(17) >= u'1'
               && Campo.at(17) <= u'9') {
        Valor = FormatoEDI::FormatoNumero(Formato, e.NumeroSegmentosVDA[Campo.at(17).unicode() - '1']);
    } else if (Campo == QLatin1String("NivelJerarquico")) {
        Valor = FormatoEDI::FormatoNumero(Formato, e.NivelJerarquico);
    } else if (Campo == QLatin1String("NivelJerarquicoPadre")) {
        Valor = FormatoEDI::FormatoNumero(Formato, e.NivelJerarquicoPadre);
    } else if (Campo == QLatin1String("NivelJerarquicoContenedor")) {
        Valor = FormatoEDI::FormatoNumero(Formato, e.NivelJerarquicoContenedor);
    } else if (Campo == QLatin1String("TipoJerarquia")) {
        Valor = FormatoEDI::FormatoNumero(Formato, e.TipoJerarquia);
    } else if (Campo == QLatin1String("NumeroEnvasesContenedor")) {
        Valor = FormatoEDI::FormatoNumero(Formato, e.NumeroEnvasesContenedor);
    } else if (Campo == QLatin1String("ClaseEnvase")) {
        Valor = e.ClaseEnvase;
    } else if (Campo == QLatin1String("CantidadPorContenedor")) {
        Valor = FormatoEDI::FormatoNumero(Formato, e.CantidadPorContenedor);
    } else {
        return false;
    }
    return true;
}

// The line is cut at each "}", so every piece is literal text followed by at most one placeholder.
// "A+{X;F}+B" gives the pieces "A+{X;F" and "+B"; the first yields "A+" and field X with format F,
// the second only its text.
QString TMotorPlantillaEDI::SustituirCamposLinea(const QString& Linea, const QString& Etiqueta, const QString& Lote)
{
    QString linea = Linea;
    linea.replace(QLatin1String("</C>"), QLatin1String("}"))
        .replace(QLatin1String("</c>"), QLatin1String("}"))
        .replace(QLatin1String("<C>"), QLatin1String("{"))
        .replace(QLatin1String("<c>"), QLatin1String("{"));
    QStringList piezas = linea.split(u'}');
    // A "}" at the very end adds no empty piece; an empty line has none.
    if (!piezas.isEmpty() && piezas.last().isEmpty())
        piezas.removeLast();
    QString r;
    for (const QString& pieza : std::as_const(piezas)) {
        // Whatever follows "}}" is lost.
        if (pieza.isEmpty())
            break;
        const qsizetype llave = pieza.indexOf(u'{');
        r += llave < 0 ? pieza : pieza.left(llave);
        // A piece without "{" leaves the marker empty. The field function is still called then,
        // with an empty name, and has to answer with an empty text.
        QString marcador = llave < 0 ? QString() : pieza.mid(llave + 1);
        const qsizetype segunda = marcador.indexOf(u'{');
        // Of "{X{Y}" only X is kept as the field.
        if (segunda >= 0)
            marcador.truncate(segunda);
        const QString campo = marcador.section(u';', 0, 0);
        // The format ends at the next ";", so a format cannot hold one directly. In the order
        // response it is written as "|": "a|b" reaches the field function as "a;b".
        QString formato = marcador.section(u';', 1, 1);
        if (fGenerador == TGeneradorPlantillaEDI::RespuestaPedido)
            formato.replace(u'|', u';');
        try {
            QString valor;
            if (!CampoMotor(campo, formato, valor))
                valor = fFuncion ? fFuncion(campo, formato, Etiqueta, Lote) : campo;
            r += valor;
        } catch (FormatoEDI::TErrorFormatoEDI& e) {
            // The exception is caught by reference and rethrown as the same object, so the name
            // added here reaches the caller. A name already set deeper down is kept.
            if (e.Campo.isEmpty())
                e.Campo = campo;
            throw;
        }
    }
    return r;
}

// Lines "A" and "B" become "A", CR LF, "B", CR LF with the option on, and "AB", CR LF with it off.
QByteArray TMotorPlantillaEDI::Bytes(bool RetornoDeCarro) const
{
    if (Salida.isEmpty())
        return QByteArray();
    const QString texto = RetornoDeCarro ? Salida.join(QLatin1String("\r\n")) : Salida.join(QString());
    // A message whose own values bring line breaks keeps them only with
    // the line-break option on.
    QString limpio = texto;
    // Only whole CR LF pairs are taken out; a lone CR or LF inside a value stays.
    if (!RetornoDeCarro)
        limpio.remove(QLatin1String("\r\n"));
    return fw::CodificarWindows1252Sustituyendo(limpio + QLatin1String("\r\n"));
}

QString TMotorPlantillaEDI::Dato(const QString& Texto) const
{
    if (!EscaparDatos)
        return Texto;
    // A character the file's code page cannot carry is written "?": made so
    // here, before the escape, it stays a "?" of the data instead of
    // releasing the character after it.
    QString dato;
    dato.reserve(Texto.size());
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar ch = Texto.at(i);
        // A surrogate pair is one character to the reader, so it becomes a single "?" and its
        // second half is skipped.
        if (ch.isHighSurrogate() && i + 1 < Texto.size() && Texto.at(i + 1).isLowSurrogate()) {
            dato += u'?';
            ++i;
        } else {
            dato += fw::RepresentableEnWindows1252(QStringView(&ch, 1)) ? ch : QChar(u'?');
        }
    }
    return FormatoEDI::EscaparLiberacion(dato);
}

QString TMotorPlantillaEDI::DatoConFormato(const QString& Formato, const QString& Texto) const
{
    if (Formato.isEmpty())
        return Dato(Texto);
    // The escape is passed in as a function so that it touches the value alone. Escaping the
    // finished text would also release characters that belong to the pattern.
    return FormatoEDI::FormatoTexto(Formato, Texto, [this](const QString& v) { return Dato(v); });
}

QString TMotorPlantillaEDI::EnteroConFormato(const QString& Formato, qlonglong Valor)
{
    return Formato.isEmpty() ? QString::number(Valor) : FormatoEDI::FormatoEntero(Formato, Valor);
}

// With "%8.8d" the code " 45 " is written "00000045", and with no format "45". "A45" is not an
// integer and goes out as data, with the spaces it came with.
QString TMotorPlantillaEDI::CodigoConFormato(const QString& Formato, const QString& Codigo) const
{
    bool entero = false;
    const qlonglong n = Codigo.trimmed().toLongLong(&entero);
    if (!entero)
        return Dato(Codigo);
    try {
        return EnteroConFormato(Formato, n);
    } catch (const FormatoEDI::TErrorFormatoEDI&) {
        // A text format ("%s") given to a code that happens to be numeric:
        // the code is written as the text it is.
        return Dato(Codigo);
    }
}
