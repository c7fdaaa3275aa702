// The XML reader of a DELFOR and the look-up of its elements.
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"

#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <array>
#include <utility>

bool TDocumentoXmlEDI::Leer(const QString& Texto, QString& Motivo)
{
    // The same object is read again after each renumbering, so nothing of the earlier text may
    // remain. Every failure below empties the table again, and a refused text yields no values.
    primeros.clear();
    Motivo.clear();
    // The declaration names the encoding of bytes, which these no longer are.
    QString texto = Texto;
    // A byte order mark is not a blank: left in place, it would make the test below take the
    // declaration as not being at the start.
    if (texto.startsWith(u'\xFEFF'))
        texto.remove(0, 1);
    const qsizetype inicio = texto.indexOf(QLatin1String("<?xml"));
    // The declaration is cut, with the blanks before it, only when nothing else precedes it; one
    // further on stays for the parser to judge.
    if (inicio >= 0 && texto.left(inicio).trimmed().isEmpty()) {
        const qsizetype fin = texto.indexOf(QLatin1String("?>"), inicio);
        if (fin > 0)
            texto.remove(0, fin + 2);
    }
    QXmlStreamReader lector(texto);
    // The three lists grow and shrink together, one entry for each open element, so their last
    // entries describe the innermost one.
    QList<QString> abiertos; // names of the elements open, and whether each is the first of its name
    QList<bool> primerosAbiertos;
    QList<int> ordinales; // the ordinals in the document of the elements open
    int ordinal = 0;
    while (!lector.atEnd()) {
        switch (lector.readNext()) {
        case QXmlStreamReader::DTD:
            Motivo = QStringLiteral("el documento declara una DTD");
            primeros.clear();
            return false;
        // Entities XML itself defines, such as the ampersand's, arrive as characters; only a
        // reference the parser cannot resolve comes through here.
        case QXmlStreamReader::EntityReference:
            Motivo = QStringLiteral("el documento usa una entidad no declarada");
            primeros.clear();
            return false;
        case QXmlStreamReader::StartElement: {
            const QString nombre = lector.qualifiedName().toString();
            const bool primero = !primeros.contains(nombre);
            if (primero) {
                TElemento e;
                for (const QXmlStreamAttribute& a : lector.attributes())
                    e.Atributos.insert(a.qualifiedName().toString(), a.value().toString());
                // The chain is copied before the element joins the open ones, then its own ordinal
                // is added. If the root a holds b and c, their ordinals are 0, 1 and 2, and the
                // chain of c is 0, 2.
                e.Cadena = ordinales;
                e.Cadena << ordinal;
                primeros.insert(nombre, e);
            }
            abiertos << nombre;
            primerosAbiertos << primero;
            // Repeated names use up an ordinal too, so no two elements share one and a larger
            // ordinal means a later start.
            ordinales << ordinal++;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!abiertos.isEmpty()) {
                abiertos.removeLast();
                primerosAbiertos.removeLast();
                ordinales.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text goes to the innermost open element only, not to those that hold it, and pieces
            // split by a child are joined. A later element of the same name adds nothing to the
            // first.
            if (!abiertos.isEmpty() && primerosAbiertos.last() && !lector.isWhitespace())
                primeros[abiertos.last()].Texto += lector.text();
            break;
        default:
            break;
        }
    }
    // The loop also ends at a parse error, so what was gathered up to there is thrown away here.
    if (lector.hasError()) {
        Motivo = QStringLiteral("línea %1, columna %2: %3")
                     .arg(lector.lineNumber())
                     .arg(lector.columnNumber())
                     .arg(lector.errorString());
        primeros.clear();
        return false;
    }
    return true;
}

QString TDocumentoXmlEDI::Valor(const QString& Nombre, const QString& Atributo) const
{
    const auto it = primeros.constFind(Nombre);
    if (it == primeros.constEnd())
        return QString();
    if (Atributo.isEmpty() || Atributo == QLatin1String("Texto"))
        return it->Texto;
    // A missing attribute and an empty one both answer an empty string; Cadena is what tells an
    // absent element from an empty one.
    return it->Atributos.value(Atributo);
}

QList<int> TDocumentoXmlEDI::Cadena(const QString& Nombre) const
{
    const auto it = primeros.constFind(Nombre);
    return it == primeros.constEnd() ? QList<int>() : it->Cadena;
}

int NumerarRepeticionXML(QString& Texto, const QString& Nombre, bool PorAtributo)
{
    // The closing character keeps the name whole: looking for Cant does not touch Cantidad. With
    // PorAtributo only opening tags followed by a space are numbered, without it only those with
    // no attributes.
    const QString fin = PorAtributo ? QStringLiteral(" ") : QStringLiteral(">");
    const QString apertura = u'<' + Nombre + fin;
    const QString cierre = QStringLiteral("</") + Nombre + fin;
    int k = 0;
    for (qsizetype desde = 0;;) {
        const qsizetype i = Texto.indexOf(apertura, desde);
        if (i < 0)
            break;
        ++k;
        const QString numerado = u'<' + Nombre + QString::number(k) + fin;
        Texto.replace(i, apertura.size(), numerado);
        desde = i + numerado.size();
        // The first closing tag after the opening is taken as its own, which holds while an
        // element Nombre has no other Nombre inside it. When there is none, only the opening is
        // renamed.
        const qsizetype j = Texto.indexOf(cierre, desde);
        if (j >= 0)
            Texto.replace(j, cierre.size(), QStringLiteral("</") + Nombre + QString::number(k) + fin);
    }
    return k;
}

namespace {

// An element read for the schedule's lines: a quantity or a date, its value
// and the elements that hold it.
struct TOcurrenciaXML {
    bool esCantidad = false;
    QString valor;
    QList<int> cadena;
};

// The values of one schedule line: its own quantity and date.
struct TLineaXML {
    QString cantidad, fecha; // empty when left out
};

// The lines of the elements read, in the document's order. A line is the
// outermost element that holds at most one quantity and one date, with what
// it holds: a line whose date or quantity is left out has none, never the
// next line's. Elements that stand side by side in the same element, with
// no element of their own for each line, pair in their order there.
QList<TLineaXML> LineasXML(const QList<TOcurrenciaXML>& Ocurrencias)
{
    // For each element, by ordinal, how many quantities (index 0) and dates (index 1) lie in it at
    // any depth. An occurrence counts for itself too, as its chain ends in itself.
    QHash<int, std::array<int, 2>> cuenta;
    for (const TOcurrenciaXML& o : Ocurrencias)
        for (const int x : o.cadena)
            ++cuenta[x][o.esCantidad ? 0 : 1];
    // Being ordered by key, the map gives the lines back by the ordinal of the element that stands
    // for them, then by their place in it.
    QMap<std::pair<int, int>, TLineaXML> lineas;
    QHash<std::pair<int, int>, int> orden;
    for (const TOcurrenciaXML& o : Ocurrencias) {
        qsizetype j = 0;
        while (j + 1 < o.cadena.size() && (cuenta[o.cadena[j]][0] > 1 || cuenta[o.cadena[j]][1] > 1))
            ++j;
        std::pair<int, int> clave(o.cadena[j], 0);
        // The walk reached the value's own element, so no element groups the line. Quantities and
        // dates are counted apart under the parent: with quantities 1 and 3 and dates 2 and 4 in
        // element 0, the keys are (0, 1) and (0, 2), each with one of both. Counting from 1 keeps
        // these keys apart from the grouped ones, which end in 0.
        if (j + 1 == o.cadena.size()) {
            const int padre = j > 0 ? o.cadena[j - 1] : -1;
            clave = {padre, ++orden[{padre, o.esCantidad ? 0 : 1}]};
        }
        TLineaXML& l = lineas[clave];
        (o.esCantidad ? l.cantidad : l.fecha) = o.valor;
    }
    return lineas.values();
}

} // namespace

bool LeerProgramasXML(const QString& Texto, const TInstruccionesEDI& Instrucciones, IGrabadorProgramasEDI& Grabador,
                      const QString& NombreArchivo, const QString& CodigoCliente, QString& Resultado, QString& Motivo)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    Resultado.clear();
    // A working copy, since each "Repeticion" renames elements in it.
    QString texto = Texto;
    TDocumentoXmlEDI documento;
    // A text that does not read is refused before anything is recorded.
    if (!documento.Leer(texto, Motivo)) {
        Grabador.Terminar();
        return false;
    }
    // Whether the configuration reads a line's quantity and its date: a line
    // without one is then told, never left out without a word.
    const auto campo = [](const char* Nombre) {
        return [Nombre](const QString& C) { return C == QLatin1String(Nombre); };
    };
    const bool leeCantidad = MapeaCampoEnSeccion(Instrucciones, TSeccionEDI::LineasLineas, campo("Cantidad"));
    const bool leeFecha = MapeaCampoEnSeccion(Instrucciones, TSeccionEDI::LineasLineas, campo("FechaEntrega"));
    bool leido = true;
    QString atributo, numero, tipoMensaje, suPedido, codigoAlternativo, codigoEAN, puntoDescarga;
    QDate fechaMensaje, fechaUltimoAlbaran;
    int ultimoAlbaran = 0, repeticiones = 0;
    double cantidadUltimoAlbaran = 0;
    QHash<QString, int> numerados; // the occurrences each "Repeticion" numbered, by element
    QList<TOcurrenciaXML> ocurrencias;
    QSet<QString> leidos;
    QStringList numeros;
    // The text is parsed again only when a value is next asked for, so several "Repeticion" in a
    // row cost a single reading.
    const auto releer = [&] {
        if (!leido)
            leido = documento.Leer(texto, Motivo);
    };
    const auto valor = [&](const QString& Nombre) {
        releer();
        return documento.Valor(Nombre, atributo);
    };
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    // The instructions run in order like a small program: each one works with the attribute,
    // numbering and values left by those before it, so their order in the configuration matters.
    for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
        if (ins.Tipo == TTipo::Seccion) {
            seccion = ins.Seccion;
            continue;
        }
        if (ins.Tipo != TTipo::Mapeo)
            continue;
        const QString& campo = ins.Campo;
        // Any mapping of this section, whatever its field and even with an empty Valor, sets off
        // the writing of the lines, so those that collect quantities and dates must come earlier.
        if (seccion == TSeccionEDI::LineasPie) {
            for (const TLineaXML& l : LineasXML(ocurrencias)) {
                TLineaProgramaEDI L;
                DatosMensajeLinea(L, NombreArchivo, CodigoCliente, numero, fechaMensaje, tipoMensaje);
                L.PuntoDescarga = puntoDescarga;
                L.SuPedido = suPedido;
                L.CodigoAlternativo = codigoAlternativo;
                L.CodigoEAN = codigoEAN;
                L.UltimoAlbaran = ultimoAlbaran;
                L.CantidadUltimoAlbaran = cantidadUltimoAlbaran;
                L.FechaUltimoAlbaran = fechaUltimoAlbaran;
                L.FechaEntrega = l.fecha.isEmpty() ? QDate() : TMDOdette::FechaTextoEDI(l.fecha);
                if (l.cantidad.isEmpty()) {
                    if (leeCantidad)
                        AvisarLineaSinCantidad(L);
                    continue;
                }
                L.Cantidad = TMDOdette::NumeroEDI(l.cantidad);
                // Tested before the date, so a line with quantity 0 is passed over without a
                // warning even if its date is missing.
                if (L.Cantidad == 0)
                    continue;
                if (!L.FechaEntrega.isValid()) {
                    if (leeFecha)
                        AvisarLineaSinFecha(L);
                    continue;
                }
                RegistrarLineaLeida(Grabador, L, numeros);
            }
            continue;
        }
        if (ins.Valor.isEmpty())
            continue;
        switch (seccion) {
        case TSeccionEDI::Sistema:
            if (campo == QLatin1String("TipoAtributo")) {
                // Holds for all values read from here on, until another TipoAtributo; "Texto" goes
                // back to the element's text.
                atributo = ins.Valor;
            } else if (campo == QLatin1String("Repeticion")) {
                repeticiones =
                    NumerarRepeticionXML(texto, ins.Valor, !atributo.isEmpty() && atributo != QLatin1String("Texto"));
                // Kept by element name, because repeticiones holds only the latest count and
                // another element may be numbered before this one's values are read.
                numerados[ins.Valor] += repeticiones;
                leido = false;
            }
            break;
        case TSeccionEDI::Cabecera:
            if (campo == QLatin1String("NumeroMensaje")) {
                numero = Grabador.IniciarMensaje(valor(ins.Valor));
                fechaMensaje = QDate();
            } else if (campo == QLatin1String("FechaMensaje")) {
                fechaMensaje = TMDOdette::FechaCampoEDI(valor(ins.Valor));
            } else if (campo == QLatin1String("FormatoMensaje")) {
                tipoMensaje = valor(ins.Valor);
            }
            break;
        case TSeccionEDI::LineasCabecera:
            if (campo == QLatin1String("CodigoAlternativo"))
                codigoAlternativo = valor(ins.Valor);
            else if (campo == QLatin1String("CodigoEAN"))
                codigoEAN = valor(ins.Valor);
            else if (campo == QLatin1String("SuPedido"))
                suPedido = valor(ins.Valor);
            else if (campo == QLatin1String("PuntoDescarga"))
                puntoDescarga = valor(ins.Valor);
            else if (campo == QLatin1String("UltimoAlbaran"))
                ultimoAlbaran = EnteroEDI(valor(ins.Valor));
            else if (campo == QLatin1String("CantidadUltimoAlbaran"))
                cantidadUltimoAlbaran = TMDOdette::NumeroEDI(valor(ins.Valor));
            else if (campo == QLatin1String("FechaUltimoAlbaran"))
                fechaUltimoAlbaran = TMDOdette::FechaCampoEDI(valor(ins.Valor));
            break;
        case TSeccionEDI::LineasLineas: {
            const bool esCantidad = campo == QLatin1String("Cantidad");
            if (!esCantidad && campo != QLatin1String("FechaEntrega"))
                break;
            // Each element numbered for the value, each once; one the
            // document does not hold is no line.
            const int n = numerados.value(ins.Valor, repeticiones);
            for (int i = 1; i <= n; ++i) {
                const QString nombre = ins.Valor + QString::number(i);
                // This has to come before Cadena, which does not parse again by itself: valor
                // brings documento up to date with the renamed text.
                const QString v = valor(nombre);
                const QList<int> cadena = documento.Cadena(nombre);
                // The chain, not the value, decides: an element that is present but empty still
                // counts. The key includes the field, so one element can give both a quantity and
                // a date through different attributes.
                if (cadena.isEmpty() || leidos.contains(campo + u'\x1f' + nombre))
                    continue;
                leidos.insert(campo + u'\x1f' + nombre);
                QString f = v;
                // Dates lose their separators, so 2024-05-31 is kept as 20240531.
                ocurrencias << TOcurrenciaXML{
                    esCantidad, esCantidad ? TMDOdette::TextoNumeroEDI(v) : f.remove(u'-').remove(u'/'), cadena};
            }
            break;
        }
        default:
            break;
        }
    }
    Grabador.Terminar();
    Resultado = numeros.join(QStringLiteral("\r\n"));
    return true;
}
