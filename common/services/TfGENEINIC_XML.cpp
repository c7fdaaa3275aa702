// Values out of an XML text by a dotted element path, without a schema:
// the document is flattened into one line per value (its path, the
// attributes of its element and of the elements above, its text), the lines
// are grouped into records of one element path, and a value is picked from
// them. Documents that declare a DTD are refused, so no entity or outside
// file is ever fetched or expanded. Also the section names of an INI-like
// text.
#include "common/services/TfGENEINIC.h"
#include "helpers/Textos.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

namespace geneinicXML {

// Each node owns its children through unique_ptr, while Padre is a plain pointer upwards. Pointers
// to nodes, such as those collected by Buscar, are valid only while the root returned by Leer
// lives.
struct TNodo {
    enum TTipo { Elemento, Texto, CData } Tipo = Elemento;
    QString Nombre; // element
    QList<QPair<QString, QString>> Atributos; // element, in document order
    QString Valor; // text and CDATA
    TNodo* Padre = nullptr;
    std::vector<std::unique_ptr<TNodo>> Hijos;
};

std::unique_ptr<TNodo> Leer(const QString& Texto)
{
    QXmlStreamReader lector(Texto);
    // This node stands above the root element and has no name and no parent; the walks upwards use
    // the missing parent as their end.
    auto raiz = std::make_unique<TNodo>(); // the document
    TNodo* actual = raiz.get();
    while (!lector.atEnd()) {
        switch (lector.readNext()) {
        case QXmlStreamReader::DTD:
            throw EErrorXML(QStringLiteral("El documento XML no puede declarar una DTD"));
        case QXmlStreamReader::EntityReference:
            throw EErrorXML(QStringLiteral("El documento XML usa una entidad no declarada: %1").arg(lector.name()));
        case QXmlStreamReader::StartElement: {
            auto nodo = std::make_unique<TNodo>();
            nodo->Nombre = lector.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : lector.attributes())
                nodo->Atributos.append({a.qualifiedName().toString(), a.value().toString()});
            nodo->Padre = actual;
            actual->Hijos.push_back(std::move(nodo));
            // The pointer is fetched from the parent's list because nodo was emptied by the move.
            actual = actual->Hijos.back().get();
            break;
        }
        case QXmlStreamReader::EndElement:
            // The reader reports an end tag without its start as an error and not as EndElement,
            // so the walk never climbs above the document node.
            actual = actual->Padre;
            break;
        case QXmlStreamReader::Characters:
            // Blanks that only indent the tags are dropped. Kept, they would be children, and
            // Recorrer would no longer see an element with nothing but attributes as empty. Blanks
            // in a CDATA section are a value and stay.
            if (!lector.isWhitespace() || lector.isCDATA()) {
                auto nodo = std::make_unique<TNodo>();
                nodo->Tipo = lector.isCDATA() ? TNodo::CData : TNodo::Texto;
                nodo->Valor = lector.text().toString();
                nodo->Padre = actual;
                actual->Hijos.push_back(std::move(nodo));
            }
            break;
        default:
            break;
        }
    }
    // Malformed or truncated text also ends the loop, so the error is checked here, before a
    // partial tree can be returned.
    if (lector.hasError())
        throw EErrorXML(QStringLiteral("El documento XML no es válido (línea %1, columna %2): %3")
                            .arg(lector.lineNumber())
                            .arg(lector.columnNumber())
                            .arg(lector.errorString()));
    return raiz;
}

// The names from the document's root element down to Nodo, joined by ".".
QString Ruta(const TNodo* Nodo)
{
    QStringList nombres;
    // Stopping at the node without a parent leaves the unnamed document out: B in <A><B/></A>
    // gives "A.B".
    for (const TNodo* n = Nodo; n && n->Padre; n = n->Padre)
        nombres.prepend(n->Nombre);
    return nombres.join(u'.');
}

QString AtributosDe(const TNodo* Elemento, const QString& SepAtributo)
{
    QString r;
    // Every pair ends with the separator, the last one too, so lists can be joined as they are:
    // with "~" the result is "x=1~y=2~".
    for (const auto& [nombre, valor] : Elemento->Atributos)
        r += nombre + u'=' + valor + SepAtributo;
    return r;
}

// The attributes of Elemento and of every element above it, innermost first.
QString AtributosAscendentes(const TNodo* Elemento, const QString& SepAtributo)
{
    QString r;
    // For a text this puts its own element's attributes ahead of the outer ones, and as
    // GetValorAtributoXML takes the first pair with the name, the nearest one wins.
    for (const TNodo* n = Elemento; n && n->Padre; n = n->Padre)
        r += AtributosDe(n, SepAtributo);
    return r;
}

// Writes lines of two kinds: a path, a blank and "name=value" pairs for a value, or a path alone
// as a mark that an element with children begins. GetAtributosEtiquetaXML tells them apart by the
// blank.
void Recorrer(const TNodo* Nodo, const QString& SepAtributo, const QString& SepLinea, QStringList& Lineas)
{
    if (Nodo->Tipo != TNodo::Elemento) {
        // Line breaks become SepLinea because a record is later split at "\r\n";
        // GetValorAtributoXML turns them back.
        QString valor = Nodo->Valor;
        // A value spread over lines stays on one line of its own.
        valor.replace(QLatin1String("\r\n"), SepLinea);
        valor.replace(u'\n', SepLinea);
        valor.replace(u'\r', SepLinea);
        Lineas << Ruta(Nodo->Padre) + u' ' + AtributosAscendentes(Nodo->Padre, SepAtributo)
                      + (Nodo->Tipo == TNodo::CData ? QStringLiteral("CData") : QStringLiteral("Texto")) + u'=' + valor
                      + SepAtributo;
        return;
    }
    if (!Nodo->Hijos.empty()) {
        // The mark bears the parent's path, so each child with content writes the same line. For
        // <A><B><C>1</C></B></A> the lines are an empty one, "A", "A.B" and "A.B.C Texto=1" plus
        // the separator.
        Lineas << Ruta(Nodo->Padre);
        for (const auto& hijo : Nodo->Hijos)
            Recorrer(hijo.get(), SepAtributo, SepLinea, Lineas);
    } else if (!Nodo->Atributos.isEmpty()) {
        // An element without children is written only for its attributes; with neither it leaves
        // no line.
        Lineas << Ruta(Nodo) + u' ' + AtributosAscendentes(Nodo->Padre, SepAtributo) + AtributosDe(Nodo, SepAtributo);
    }
}

void Buscar(const TNodo* Nodo, const QString& Nombre, std::vector<const TNodo*>& Encontrados)
{
    for (const auto& hijo : Nodo->Hijos) {
        if (hijo->Tipo != TNodo::Elemento)
            continue;
        // The qualified name is compared, prefix included and with its case, at any depth. The
        // search also continues inside an element that matched.
        if (hijo->Nombre == Nombre)
            Encontrados.push_back(hijo.get());
        Buscar(hijo.get(), Nombre, Encontrados);
    }
}

QString Documento(const QString& NombreArchivoXML, const QString& TextoXML)
{
    // A file name takes precedence over the text passed in.
    if (NombreArchivoXML.isEmpty())
        return TextoXML;
    QFile archivo(NombreArchivoXML);
    if (!archivo.open(QIODevice::ReadOnly))
        throw EArchivoNoEncontrado(QStringLiteral("No se encuentra el archivo: %1").arg(NombreArchivoXML));
    const QByteArray bytes = archivo.readAll();
    // The encoding the document declares; UTF-8 when none or unknown.
    static const QRegularExpression declarada(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Latin-1 gives one character per byte, so the ASCII declaration can be read before the
    // encoding is known. Only the first 200 bytes are looked at.
    const QRegularExpressionMatch m = declarada.match(QString::fromLatin1(bytes.left(200)));
    QStringDecoder decodificador(m.hasMatch() ? m.captured(1).toLatin1().constData() : "UTF-8");
    if (!decodificador.isValid())
        decodificador = QStringDecoder(QStringDecoder::Utf8);
    return decodificador.decode(bytes);
}

} // namespace geneinicXML

// Returns the records under a dotted path, split by "\r\n", with fields ended by SeparadorCampo
// and pairs by SeparadorAtributo. The separators are chosen here for each text and handed back,
// and the caller needs them to take the result apart.
QString TfGENEINIC::GetAtributosEtiquetaXML(const QString& NombreArchivoXML, const QString& TextoXML,
                                            const QString& FullQualyfiedTagName, QString& SeparadorAtributo,
                                            QString& SeparadorCampo, QString& SeparadorCRLF)
{
    QString texto = geneinicXML::Documento(NombreArchivoXML, TextoXML);
    // The XML declaration names the encoding of bytes, which these are no more.
    static const QRegularExpression declaracion(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    texto.remove(declaracion);
    const auto documento = geneinicXML::Leer(texto);
    // Each choice also takes in the separators already chosen, so that the three differ from one
    // another as well as from the text.
    CaracterNoUsado(texto, SeparadorAtributo);
    CaracterNoUsado(texto + SeparadorAtributo, SeparadorCampo);
    CaracterNoUsado(texto + SeparadorAtributo + SeparadorCampo, SeparadorCRLF);

    const QString etiqueta = FullQualyfiedTagName;
    std::vector<const geneinicXML::TNodo*> encontrados;
    // Only the first name of the path is searched for; the rest is compared below with each line's
    // path. The path may therefore start below the document's root element.
    geneinicXML::Buscar(documento.get(), etiqueta.section(u'.', 0, 0), encontrados);
    QStringList lineas;
    for (const geneinicXML::TNodo* nodo : encontrados)
        geneinicXML::Recorrer(nodo, SeparadorAtributo, SeparadorCRLF, lineas);

    QString registros;
    for (const QString& linea : lineas) {
        // A bare line equal to the path starts a new record, so there is one for each child with
        // content. In the example at Recorrer, "A" opens a record at B.
        if (linea == etiqueta) {
            registros += QStringLiteral("\r\n");
            continue;
        }
        // XML names hold no blanks, so the first one ends the path.
        const qsizetype blanco = linea.indexOf(u' ');
        if (blanco < 0 || blanco + 1 >= linea.size() || !linea.contains(etiqueta))
            continue;
        const QString ruta = linea.left(blanco);
        const QString resto = linea.mid(blanco + 1);
        if (ruta == etiqueta) {
            // A value of the tag itself has no path in front, unlike those of the elements below
            // it.
            registros += resto + SeparadorCampo;
        } else {
            const qsizetype pos = ruta.indexOf(etiqueta + u'.');
            if (pos < 0)
                continue;
            // The field is named by the path left below the tag. With the tag "A.B" and the path
            // "R.A.B.C", pos is 2 and the cut is at 2 + 3 + 1 = 6, which leaves "C".
            registros += ruta.mid(pos + etiqueta.size() + 1) + u':' + resto + SeparadorCampo;
        }
    }
    // The first mark would otherwise give an empty first record and shift the numbers that
    // MatchRegistro counts.
    if (registros.startsWith(QLatin1String("\r\n")))
        registros.remove(0, 2);
    return registros;
}

// Looks for Atributo in one field of one record. Without MatchCampo that is the first field of the
// first record; with it, the record is chosen by MatchRegistro or, when that is 0, by the pieces
// in MatchAtributo. If nothing matches the result is empty.
QString TfGENEINIC::GetValorAtributoXML(const QString& NombreArchivoXML, const QString& TextoXML,
                                        const QString& Etiqueta, const QString& Atributo, const QString& MatchCampo,
                                        const QString& MatchAtributo, int MatchRegistro)
{
    QString sepAtributo, sepCampo, sepLinea;
    const QString registros =
        GetAtributosEtiquetaXML(NombreArchivoXML, TextoXML, Etiqueta, sepAtributo, sepCampo, sepLinea);
    if (registros.isEmpty())
        return QString();
    auto valorDe = [&](const QString& Pares) {
        for (const QString& par : Pares.split(sepAtributo)) {
            // Only the first "=" divides the pair, so a value may contain more: "Texto=a=b" gives
            // "a=b".
            const qsizetype igual = par.indexOf(u'=');
            if (igual >= 0 && par.left(igual) == Atributo)
                return par.mid(igual + 1);
        }
        return QString();
    };
    const QStringList lista = registros.split(QStringLiteral("\r\n"));
    if (MatchCampo.isEmpty()) {
        const QString& primero = lista.first();
        return valorDe(primero.left(primero.indexOf(sepCampo)));
    }
    // With neither pieces nor a number there is nothing to choose a record by.
    if (MatchAtributo.isEmpty() && MatchRegistro == 0)
        return QString();
    const QStringList piezas = MatchAtributo.split(u'|', Qt::SkipEmptyParts);
    auto contieneTodas = [&](const QString& Texto) {
        // Pieces are plain substrings, compared with case, and all must appear. With no pieces the
        // test is true, so a record chosen by number needs none.
        return std::all_of(piezas.begin(), piezas.end(), [&](const QString& p) { return Texto.contains(p); });
    };
    for (int n = 0; n < lista.size(); ++n) {
        const QString& registro = lista.at(n);
        // Records are numbered from 1: MatchRegistro 2 takes the entry at index 1.
        const bool califica = MatchRegistro == 0 ? contieneTodas(registro) : MatchRegistro == n + 1;
        if (!califica)
            continue;
        for (const QString& campo : registro.split(sepCampo)) {
            // The colon makes the path exact, so "B" does not accept "B.C:". The pieces must be in
            // this very field, even when the record was chosen by number.
            if (!campo.startsWith(MatchCampo + u':') || !contieneTodas(campo))
                continue;
            QString valor = valorDe(campo.mid(MatchCampo.size() + 1));
            // Whatever kind of line break the document had, it comes back as "\r\n". The first
            // field that fits ends the search, even if it lacks the attribute and the value is
            // empty.
            valor.replace(sepLinea, QStringLiteral("\r\n"));
            return valor;
        }
    }
    return QString();
}

QString TfGENEINIC::GetSeccionesTexto(const QString& Texto)
{
    // The dot does not pass a line break, so a line gives at most one name. Names keep the order
    // of the text and repeated ones stay.
    static const QRegularExpression seccion(QStringLiteral("\\[.*\\]"), QRegularExpression::CaseInsensitiveOption);
    QStringList nombres;
    auto it = seccion.globalMatch(Texto);
    while (it.hasNext()) {
        QString nombre = it.next().captured(0);
        nombre.remove(u'[');
        nombre.remove(u']');
        nombres << nombre;
    }
    return nombres.join(QStringLiteral("\r\n"));
}
