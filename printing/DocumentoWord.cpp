/*
 * Fills in the "$Campo$" marks of a .docx by editing its main XML part inside the zip archive. The
 * XML is read into a DOM, each paragraph is searched as one joined text, and the changes are
 * written back to the text elements they came from. Nothing reaches the disk until the archive is
 * closed at the very end, so any earlier failure leaves the document as it was. A .doc has to go
 * through AsegurarDocx first, and ValoresDesdeLineas can build the list of marks from plain lines.
 */
#include "printing/DocumentoWord.h"

#include "platform/services/TbcZRBPDFCreator.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace fw::impresion {

namespace {

const QString kNsWord = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Drops the archive without writing it. This makes every early return in ReemplazarCamposDocx
// leave the file untouched; only an explicit zip_close saves.
struct TZipCerrar {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};

// The prefix the document gives the word-processing namespace ("w" as
// written by every word processor, but read from the document). The
// document is read without namespace processing: written back, it keeps
// its declarations exactly as they were.
QString PrefijoWord(const QDomDocument& Doc)
{
    // A declaration such as xmlns:w loses its first 6 characters and gains a colon, giving "w:",
    // ready to be put before a tag name.
    const QDomNamedNodeMap atributos = Doc.documentElement().attributes();
    for (int i = 0; i < atributos.count(); ++i) {
        const QDomAttr a = atributos.item(i).toAttr();
        if (a.value() == kNsWord && a.name().startsWith(QLatin1String("xmlns:")))
            return a.name().mid(6) + u':';
    }
    return QStringLiteral("w:");
}

// The text elements of a paragraph in document order.
QList<QDomElement> TextosParrafo(const QDomElement& Parrafo, const QString& Prefijo)
{
    // The search goes down to any depth, so the texts of all the runs of the paragraph come out in
    // one list.
    QList<QDomElement> textos;
    const QDomNodeList nodos = Parrafo.elementsByTagName(Prefijo + QStringLiteral("t"));
    for (int i = 0; i < nodos.count(); ++i)
        textos << nodos.at(i).toElement();
    return textos;
}

// A text element whose text holds line breaks becomes texts separated by
// line-break elements inside the same run.
void PartirSaltosLinea(QDomDocument& Doc, QDomElement Texto, const QString& prefijo)
{
    // "A\nB" becomes a text "A", a break and a text "B", all children of the same run, so they
    // share its formatting. Texto itself is taken out of the document and must not be used
    // afterwards.
    const QString t = Texto.text();
    if (!t.contains(u'\n'))
        return;
    const QStringList partes = t.split(u'\n');
    auto nuevoTexto = [&](const QString& Valor) {
        QDomElement e = Doc.createElement(prefijo + QStringLiteral("t"));
        e.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        e.appendChild(Doc.createTextNode(Valor));
        return e;
    };
    QDomNode padre = Texto.parentNode();
    QDomNode despues = Texto;
    QDomElement primero = nuevoTexto(partes.first());
    padre.replaceChild(primero, Texto);
    despues = primero;
    // despues moves on to the node just inserted; otherwise the pieces would end up in reverse
    // order.
    for (int i = 1; i < partes.size(); ++i) {
        QDomElement salto = Doc.createElement(prefijo + QStringLiteral("br"));
        despues = padre.insertAfter(salto, despues);
        despues = padre.insertAfter(nuevoTexto(partes.at(i)), despues);
    }
}

// Swaps the whole content for one text node. Without xml:space="preserve" the word processor could
// drop blanks at either end, which matter where a sentence is split over several runs.
void PonerTexto(QDomDocument& Doc, QDomElement& Elemento, const QString& Texto)
{
    while (Elemento.hasChildNodes())
        Elemento.removeChild(Elemento.firstChild());
    Elemento.appendChild(Doc.createTextNode(Texto));
    Elemento.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

// Replaces the marks of one paragraph; true when something changed.
bool ReemplazarEnParrafo(QDomDocument& Doc, const QDomElement& Parrafo, const TValoresWord& Valores,
                         const QString& Prefijo)
{
    QList<QDomElement> nodos = TextosParrafo(Parrafo, Prefijo);
    if (nodos.isEmpty())
        return false;
    // textos holds the text of each element, inicios its offset in completo. For "Sr. $No" and
    // "mbre$" the offsets are 0 and 7, and the mark $Nombre$ is found at 4 to 12 of the joined
    // text.
    QStringList textos;
    QList<int> inicios;
    QString completo;
    for (const QDomElement& e : nodos) {
        inicios << int(completo.size());
        textos << e.text();
        completo += e.text();
    }
    // Quick way out for the many paragraphs without marks.
    if (!completo.contains(u'$'))
        return false;
    // Offsets into completo; Fin is one past the last character.
    struct TCoincidencia {
        int Inicio, Fin;
        QString Valor;
    };
    // The marks in the order given, each over the text the earlier ones
    // left; overlapping finds keep the first.
    QList<TCoincidencia> coincidencias;
    QList<bool> ocupado(completo.size(), false);
    for (const auto& [marca, valor] : Valores) {
        // An empty mark would be found at the same place for ever, as the search advances by its
        // length.
        if (marca.isEmpty())
            continue;
        // The search runs over completo, which never changes, so a value that itself contains
        // "$X$" is not replaced in turn. Upper and lower case are taken as equal.
        for (qsizetype p = completo.indexOf(marca, 0, Qt::CaseInsensitive); p >= 0;
             p = completo.indexOf(marca, p + marca.size(), Qt::CaseInsensitive)) {
            bool libre = true;
            for (qsizetype k = p; k < p + marca.size(); ++k)
                libre = libre && !ocupado.at(k);
            if (!libre)
                continue;
            for (qsizetype k = p; k < p + marca.size(); ++k)
                ocupado[k] = true;
            coincidencias.append({int(p), int(p + marca.size()), valor});
        }
    }
    if (coincidencias.isEmpty())
        return false;
    std::sort(coincidencias.begin(), coincidencias.end(),
              [](const TCoincidencia& a, const TCoincidencia& b) { return a.Inicio > b.Inicio; });
    // Gives the element that holds a position. Empty elements cover no position and are never
    // chosen.
    auto nodoDe = [&inicios, &textos](int Posicion) {
        int n = 0;
        for (int i = 0; i < inicios.size(); ++i)
            if (inicios.at(i) <= Posicion && Posicion < inicios.at(i) + textos.at(i).size())
                n = i;
        return n;
    };
    // From the right, so that the positions of the marks to the left still
    // hold in the texts already changed.
    QList<bool> cambiado(nodos.size(), false);
    for (const TCoincidencia& c : coincidencias) {
        const int i = nodoDe(c.Inicio);
        const int j = nodoDe(c.Fin - 1);
        // Inside one element the mark is simply replaced. Across several, the first takes the
        // value, those between are emptied and the last keeps what follows the mark: in the
        // example, "Sr. " plus the value, and then an empty text.
        if (i == j) {
            textos[i].replace(c.Inicio - inicios.at(i), c.Fin - c.Inicio, c.Valor);
        } else {
            textos[i] = textos.at(i).left(c.Inicio - inicios.at(i)) + c.Valor;
            for (int k = i + 1; k < j; ++k) {
                textos[k].clear();
                cambiado[k] = true;
            }
            textos[j] = textos.at(j).mid(c.Fin - inicios.at(j));
            cambiado[j] = true;
        }
        cambiado[i] = true;
    }
    // Elements without changes are not rewritten and keep their XML as it was. PonerTexto must
    // come first, since PartirSaltosLinea reads the new text from the element.
    for (int k = 0; k < nodos.size(); ++k) {
        if (!cambiado.at(k))
            continue;
        PonerTexto(Doc, nodos[k], textos.at(k));
        PartirSaltosLinea(Doc, nodos[k], Prefijo);
    }
    return true;
}

} // namespace

bool EsNombreArchivoSimple(const QString& Nombre)
{
    // The colon rules out drive letters. ".." is refused anywhere, so "a..b" fails too. The checks
    // ignore outer blanks, but the caller's own text is not trimmed.
    const QString n = Nombre.trimmed();
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(QLatin1String(".."))
           && !n.contains(u':') && n != QLatin1String(".");
}

TValoresWord ValoresDesdeLineas(const QString& Lineas)
{
    TValoresWord valores;
    QString texto = Lineas;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& l : texto.split(u'\n')) {
        // Only the first "=" separates: "Nombre=a=b" gives the mark $Nombre$ with the value "a=b".
        // Lines without "=" or starting with it are skipped, and blanks in the value are kept.
        const qsizetype igual = l.indexOf(u'=');
        if (igual <= 0)
            continue;
        valores.append({u'$' + l.left(igual).trimmed() + u'$', l.mid(igual + 1)});
    }
    return valores;
}

bool ReemplazarCamposDocx(const QString& Archivo, const TValoresWord& Valores, QString& Motivo)
{
    int codigo = 0;
    std::unique_ptr<zip_t, TZipCerrar> zip(zip_open(QFile::encodeName(Archivo).constData(), 0, &codigo));
    if (!zip) {
        // With no archive open there is nothing to ask for the message, so it is built from the
        // code zip_open left.
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        Motivo = QStringLiteral("No se puede abrir el documento ") + Archivo + QStringLiteral(": ")
                 + QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    const char* parte = "word/document.xml";
    const zip_int64_t indice = zip_name_locate(zip.get(), parte, 0);
    zip_stat_t estado;
    if (indice < 0 || zip_stat_index(zip.get(), zip_uint64_t(indice), 0, &estado) != 0) {
        Motivo = QStringLiteral("El archivo ") + Archivo + QStringLiteral(" no es un documento Word (.docx).");
        return false;
    }
    QByteArray xml(qsizetype(estado.size), '\0');
    zip_file_t* f = zip_fopen_index(zip.get(), zip_uint64_t(indice), 0);
    const zip_int64_t leidos = f ? zip_fread(f, xml.data(), zip_uint64_t(xml.size())) : -1;
    if (f)
        zip_fclose(f);
    // A short read counts as a failure, as a cut XML must never be written back.
    if (leidos != zip_int64_t(xml.size())) {
        Motivo = QStringLiteral("No se puede leer el documento ") + Archivo;
        return false;
    }
    QDomDocument doc;
    QString errorXml;
    if (!doc.setContent(xml, false, &errorXml)) {
        Motivo = QStringLiteral("El documento ") + Archivo + QStringLiteral(" está dañado: ") + errorXml;
        return false;
    }
    // "\r\n" is converted before the lone "\r"; the other way round each Windows line end would
    // give two breaks.
    TValoresWord valores = Valores;
    for (auto& v : valores) {
        v.second.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        v.second.replace(u'\r', u'\n');
    }
    bool cambios = false;
    const QString prefijo = PrefijoWord(doc);
    const QDomNodeList parrafos = doc.elementsByTagName(prefijo + QStringLiteral("p"));
    // The call stands before the "||" so that it runs for every paragraph; after it, the first
    // change would stop the rest from being processed.
    for (int i = 0; i < parrafos.count(); ++i)
        cambios = ReemplazarEnParrafo(doc, parrafos.at(i).toElement(), valores, prefijo) || cambios;
    // No mark found is a success, and the file is not rewritten.
    if (!cambios) {
        Motivo.clear();
        return true;
    }
    // The buffer must live until the archive is written.
    const QByteArray nuevo = doc.toByteArray(-1);
    // The last argument, 0, leaves the buffer ours: libzip neither copies nor frees it. Once
    // zip_file_replace succeeds the archive owns the source; after a failure it must be freed
    // here.
    zip_source_t* fuente = zip_source_buffer(zip.get(), nuevo.constData(), zip_uint64_t(nuevo.size()), 0);
    if (!fuente || zip_file_replace(zip.get(), zip_uint64_t(indice), fuente, 0) != 0) {
        if (fuente)
            zip_source_free(fuente);
        Motivo = QStringLiteral("No se puede modificar el documento ") + Archivo + QStringLiteral(": ")
                 + QString::fromLocal8Bit(zip_strerror(zip.get()));
        return false;
    }
    // zip_close frees the archive only when it succeeds, so the pointer leaves the unique_ptr
    // first and is discarded by hand on failure.
    zip_t* z = zip.release();
    if (zip_close(z) != 0) {
        Motivo = QStringLiteral("No se puede grabar el documento ") + Archivo + QStringLiteral(": ")
                 + QString::fromLocal8Bit(zip_strerror(z));
        zip_discard(z);
        return false;
    }
    Motivo.clear();
    return true;
}

bool AsegurarDocx(const QString& Archivo, QString& Resultado, QString& Motivo)
{
    const QFileInfo info(Archivo);
    // Any other extension passes through unchanged, without checking that the file exists.
    if (info.suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) != 0) {
        Resultado = Archivo;
        return true;
    }
    // completeBaseName cuts only the last extension: "carta.v2.doc" becomes "carta.v2.docx".
    // Resultado is set even if the conversion then fails.
    Resultado = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".docx"));
    fw::services::TbcZRBPDFCreator conversor;
    return conversor.ConvertirDocumento(Archivo, QStringLiteral("docx"), Resultado, Motivo);
}

} // namespace fw::impresion
