// The data items: Camp, Expr, Conc, Suma, ISum, and the related tables
// positioned by key.
#include "printing/TfVAZEROVE.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/format/GeneracionRegional.h"
#include "platform/format/Regional.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace tfVazeroveCampos {

// Gives the short name that items print in a simulation, where no data is read.
QString Abreviado(const QString& Texto)
{
    QString r;
    AbreviarNombre(Texto, 1, r);
    return r;
}

// Puts back together a mask that the template's field separator had cut: "A", "B", "C" gives
// "A;B;C". The third part counts only when the second is there, so "A", "", "C" gives "A".
QString Mascaras(const QString& M1, const QString& M2, const QString& M3)
{
    QString m = M1;
    if (!M2.isEmpty()) {
        m += u';' + M2;
        if (!M3.isEmpty())
            m += u';' + M3;
    }
    return m;
}

// The mask of a field name when the item gives none: the program's standard
// numeric template for that kind of amount.
QString PlantillaPorNombre(const QString& Campo)
{
    return TModuloDatos::PlantillaCampoNumerico(Campo);
}

// A memo: a text without a length (PostgreSQL keeps memos and texts in one
// column type, so the kind alone does not tell them apart there).
bool EsCampoMemo(const fw::dataset::TField* Campo)
{
    return Campo->DataType() == fw::db::TColumnKind::Memo
           || (Campo->DataType() == fw::db::TColumnKind::Text && Campo->Size() <= 0);
}

} // namespace tfVazeroveCampos

using namespace tfVazeroveCampos;

// While the lines are being printed the items read from LTemporal, and otherwise from Temporal.
// Item methods ask here so that one item works in both places.
fw::dataset::TDataSet* TfVAZEROVE::DataSetActual() const
{
    return fProcesandoLineas ? static_cast<fw::dataset::TDataSet*>(LTemporal)
                             : static_cast<fw::dataset::TDataSet*>(Temporal);
}

// Turns a field into its printed text by kind. Mascara applies to numbers only and Token to the
// remaining texts only, so a date ignores both.
QString TfVAZEROVE::TextoCampo(const fw::dataset::TField* Campo, const QString& Mascara, int Token) const
{
    using fw::db::TColumnKind;
    const TColumnKind tipo = Campo->DataType();
    // This test goes before the one on DateTime, so that a time of day is never written as a date.
    if (TModuloDatos::EsCampoHoraDelDia(Campo))
        return Campo->IsNull() ? QString() : Campo->AsDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    if (tipo == TColumnKind::DateTime) {
        if (Campo->IsNull() || fw::EsFechaVacia(Campo->AsDateTime()))
            return QString();
        const QDateTime d = Campo->AsDateTime();
        // A time of exactly midnight is taken as no time at all and only the date is written;
        // 10:30 would print date and time.
        return d.time() == QTime(0, 0) ? fw::FechaRegional(d.date()) : fw::FechaHoraRegional(d);
    }
    if (tipo == TColumnKind::Decimal || tipo == TColumnKind::Float) {
        const QString m = Mascara.isEmpty() ? PlantillaPorNombre(Campo->FieldName()) : Mascara;
        return fw::FormatearConPlantilla(Campo->AsFloat(), m);
    }
    // A whole number without a mask keeps its plain text; unlike the decimals, it gets no template
    // from its field name.
    if (tipo == TColumnKind::Integer || tipo == TColumnKind::SmallInt || tipo == TColumnKind::BigInt)
        return Mascara.isEmpty() ? Campo->AsString() : fw::FormatearConPlantilla(Campo->AsFloat(), Mascara);
    QString texto = Campo->AsString();
    // Token counts from 1 and ExtraerToken is given one less, so Token 2 asks for index 1 of the
    // pieces between semicolons. Zero keeps the whole text.
    if (Token > 0) {
        QString t;
        ExtraerToken(Token - 1, texto, QStringLiteral(";"), t);
        texto = t;
    }
    return texto;
}

// Gives the same text as TextoCampo but keeps the last formatted decimal in the item, so a column
// repeating one value formats it once. Other kinds go straight to TextoCampo.
QString TfVAZEROVE::TextoCampoItem(const TItemImpreso& Item, const fw::dataset::TField* Campo) const
{
    using fw::db::TColumnKind;
    const TColumnKind tipo = Campo->DataType();
    if ((tipo != TColumnKind::Decimal && tipo != TColumnKind::Float) || TModuloDatos::EsCampoHoraDelDia(Campo))
        return TextoCampo(Campo, Item.Mascara, Item.Token);
    // As TextoCampo writes a number of these kinds.
    const long double valor = Campo->AsFloat();
    const unsigned regional = fw::GeneracionAjustesRegionales();
    // The kept text holds only for the same field, the same regional settings and the same value.
    // The sign bit is compared too, because 0 and -0 are equal as numbers yet may be written
    // differently.
    if (Item.CampoCifra == Campo && Item.RegionalCifra == regional && Item.ValorCifra == valor
        && std::signbit(Item.ValorCifra) == std::signbit(valor))
        return Item.TextoCifra;
    const QString m = Item.Mascara.isEmpty() ? PlantillaPorNombre(Campo->FieldName()) : Item.Mascara;
    Item.TextoCifra = fw::FormatearConPlantilla(valor, m);
    Item.CampoCifra = Campo;
    Item.ValorCifra = valor;
    Item.RegionalCifra = regional;
    return Item.TextoCifra;
}

// Returns 0 for an ordinary row and the number of the memo line for a continuation row; a table
// without the LineaMemo field counts as ordinary. Within a section the number is read once per
// dataset and kept.
int TfVAZEROVE::LineaMemoActual(fw::dataset::TDataSet* Ds) const
{
    // The kept number belongs to one row. The flag has to be cleared before another row is
    // printed, or its items would be treated as those of the previous row.
    if (fLineaMemoSeccionValida && fLineaMemoDs == Ds)
        return fLineaMemoSeccion;
    const fw::dataset::TField* lm = Ds->FindField(QStringLiteral("LineaMemo"));
    const int v = lm ? lm->AsInteger() : 0;
    if (fEnSeccion) {
        fLineaMemoDs = Ds;
        fLineaMemoSeccion = v;
        fLineaMemoSeccionValida = true;
    }
    return v;
}

// Cuts a template line into an item once, so that printing each row only has to look up values.
// Camp, Expr and Suma are worked out in full here; the other kinds keep just the split
// instruction.
TfVAZEROVE::TItemImpreso TfVAZEROVE::CompilarItem(const QString& Linea) const
{
    using T = TItemImpreso::TTipo;
    TItemImpreso it;
    it.Ins = PartirInstruccion(Linea, fPlantilla.DelimitadorStdAlt);
    const QString& n = it.Ins.Nombre;
    static const QStringList claves = {QStringLiteral("Margenes"),          QStringLiteral("FormatoEtiqueta"),
                                       QStringLiteral("Compresion"),        QStringLiteral("AlturaLinea"),
                                       QStringLiteral("InicioLineas"),      QStringLiteral("FinLineas"),
                                       QStringLiteral("FinLineasContinuo"), QStringLiteral("DriverAlternativo"),
                                       QStringLiteral("Conexion"),          QStringLiteral("Directiva")};
    static const QList<std::pair<QLatin1String, T>> tipos = {
        {QLatin1String("Text"), T::Text}, {QLatin1String("Vari"), T::Vari}, {QLatin1String("Font"), T::Font},
        {QLatin1String("Rect"), T::Rect}, {QLatin1String("Line"), T::Line}, {QLatin1String("Graf"), T::Graf},
        {QLatin1String("Asci"), T::Asci}, {QLatin1String("Camp"), T::Camp}, {QLatin1String("Expr"), T::Expr},
        {QLatin1String("Conc"), T::Conc}, {QLatin1String("Suma"), T::Suma}, {QLatin1String("ISum"), T::ISum},
        {QLatin1String("CBar"), T::CBar}, {QLatin1String("DMtx"), T::DMtx}, {QLatin1String("QRCd"), T::QRCd}};
    // The word GrupoAnalisis has 13 letters, so a name must carry something after it to count as a
    // group declaration: "GrupoAnalisis1" does, the bare word does not.
    if (claves.contains(n) || (n.startsWith(QLatin1String("GrupoAnalisis")) && n.size() > 13)) {
        it.Tipo = T::Sistema;
        return it;
    }
    for (const auto& [nombre, tipo] : tipos)
        if (n == nombre)
            it.Tipo = tipo;
    const TInstruccionImpreso& ins = it.Ins;
    if (it.Tipo != T::Camp && it.Tipo != T::Expr && it.Tipo != T::Suma)
        return it;
    it.X = NumeroCampoImpreso(ins.Campo(1));
    it.Y = NumeroCampoImpreso(ins.Campo(2));
    it.Ancho = NumeroCampoImpreso(ins.Campo(3));
    it.Alineacion = ins.Campo(5).trimmed();
    // Field 6 is read in two ways because the kind of the database field is not known yet: as the
    // alignment of a memo and as the first part of a number's mask.
    it.AlineacionMemo = ins.Campo(6).trimmed();
    it.Mascara = Mascaras(ins.Campo(6), ins.Campo(7), ins.Campo(8));
    if (it.Tipo == T::Camp) {
        QString nombre = ins.Campo(4).trimmed();
        if (nombre.contains(u',')) {
            // "Notas,2" gives the name Notas and Token 2. A part after the comma that is not a
            // number gives 0, which means the whole text.
            it.Token = nombre.section(u',', 1, 1).trimmed().toInt();
            nombre = nombre.section(u',', 0, 0).trimmed();
        }
        // The name is searched for in this form, with ñ written as n and without hyphens:
        // "Año-Base" looks for the field AnoBase.
        nombre.replace(QChar(0xF1), u'n');
        nombre.remove(u'-');
        it.Nombre = nombre;
        it.Idioma = ins.Campo(9).trimmed();
        if (nombre.contains(u'.')) {
            // "T.F" is field F of table T, and "T.E.F" reaches the same field through the
            // connection named E. The first part is the table and the last one the field.
            const QStringList partes = nombre.split(u'.');
            it.Relacionado = true;
            it.Tabla = partes.first();
            it.Enlace = partes.size() > 2 ? partes.at(1) : QString();
            it.CampoRelacionado = partes.last();
        }
    } else if (it.Tipo == T::Suma) {
        it.Nombre = ins.Campo(4);
        if (ins.Campo(6).isEmpty())
            it.Mascara = PlantillaPorNombre(it.Nombre);
    } else {
        // Terms are cut at operators written with a blank on each side.
        it.Nombre = ins.Campo(4);
        QStringList terminos;
        QString resto = it.Nombre;
        static const QStringList ops = {QStringLiteral(" + "), QStringLiteral(" - "), QStringLiteral(" * "),
                                        QStringLiteral(" x "), QStringLiteral(" / ")};
        // Each pass cuts at the leftmost operator. "A + B * C" gives the terms A, B, C and the
        // operators + and *, so there is one operator fewer than terms and at least one term,
        // which ImprimirExpresionItem relies on.
        while (true) {
            int mejor = -1;
            QString op;
            for (const QString& o : ops) {
                const int p = resto.indexOf(o);
                if (p >= 0 && (mejor < 0 || p < mejor))
                    mejor = p, op = o;
            }
            if (mejor < 0) {
                terminos.append(resto);
                break;
            }
            terminos.append(resto.left(mejor));
            it.Operadores.push_back(op.at(1).unicode());
            // Three characters are skipped: the blank, the sign and the blank after it.
            resto = resto.mid(mejor + 3);
        }
        for (QString t : terminos) {
            // Signs left inside a term are dropped, so X+Y written without blanks is one term
            // named XY.
            t.remove(u'+'), t.remove(u'-'), t.remove(u'*'), t.remove(u'/');
            t = t.trimmed();
            TItemImpreso::TTermino termino;
            long double v = 0;
            // Numbers are tried before the test for a dot, since a decimal number may hold a dot
            // and would otherwise pass for a table and its field.
            if (fw::LeerNumeroRegional(t, v)) {
                termino.Clase = TItemImpreso::TTermino::TClase::Constante;
                termino.Valor = double(v);
            } else if (t.contains(u'.')) {
                termino.Clase = TItemImpreso::TTermino::TClase::Relacionado;
            }
            termino.Nombre = t;
            it.Terminos.push_back(termino);
        }
        // Without a mask the last term decides the format: "Cantidad x Precio" is written as
        // Precio would be.
        if (ins.Campo(6).isEmpty())
            it.Mascara = PlantillaPorNombre(terminos.last().trimmed());
    }
    return it;
}

// Prints one field. A name with a dot is read from a related table; other names are tried as an
// analysis group first and then as a field of the current dataset. Memos leave through
// ImprimirCampoMemo, and what cannot be found prints nothing.
void TfVAZEROVE::ImprimirCampoItem(const TItemImpreso& Item)
{
    const QStringList& Campos = Item.Ins.Campos;
    fw::dataset::TDataSet* ds = DataSetActual();
    try {
        const QString& nombre = Item.Nombre;
        const int token = Item.Token;
        const QString& alineacion = Item.Alineacion;
        const QString& mascara = Item.Mascara;
        const int lineaMemo = LineaMemoActual(ds);
        const double x = Item.X, y = Item.Y, ancho = Item.Ancho;
        if (EsSimulacion()) {
            ImprimirTextoEn(x, y, ancho, Abreviado(nombre.section(u'.', -1)), alineacion);
            return;
        }
        QString texto;
        if (Item.Relacionado) {
            // Related values belong to the ordinary row, so a continuation row of a memo does not
            // repeat them.
            if (lineaMemo != 0)
                return;
            TZRBTable* t = Item.TablaHallada.data();
            // The table found is kept in the item, and TablaRelacionada is asked only while there
            // is none.
            if (!t) {
                t = TablaRelacionada(Item.Tabla);
                Item.TablaHallada = t;
            }
            QStringList valores;
            bool primeraEsCampo = false;
            QString clave;
            // The key is worked out for every row, even when the text is remembered, because the
            // key is what the remembered text is found by.
            if (!t || !ValoresClaveRelacionada(t, ds, Item.Enlace, valores, primeraEsCampo, clave))
                return;
            // The item's text for a key met earlier in the run is the one it
            // printed then: the related tables do not change during a run.
            if (const auto dicho = Item.TextosRelacionados.constFind(clave); dicho != Item.TextosRelacionados.cend()) {
                texto = *dicho;
            } else {
                if (!PosicionarPorClave(t, valores, primeraEsCampo, clave))
                    return;
                const fw::dataset::TField* f = t->FindField(Item.CampoRelacionado);
                if (!f)
                    return;
                // A memo leaves before the text is remembered, as it is printed in lines and not
                // as one text. The last argument keeps ImprimirCampoMemo from writing continuation
                // rows for it.
                if (EsCampoMemo(f)) {
                    ImprimirCampoMemo(Campos, f->AsString(), ds, true);
                    return;
                }
                texto = TextoCampo(f, mascara, token);
                // The memory has a fixed limit and is emptied whole when it is reached, after
                // which the texts are gathered again as their keys come up.
                if (Item.TextosRelacionados.size() >= ClavesRecordadas)
                    Item.TextosRelacionados.clear();
                Item.TextosRelacionados.insert(clave, texto);
            }
        } else {
            bool grupo = false;
            const QString valorGrupo = ValorGrupoAnalisis(nombre, ds, grupo);
            // Once the name is a declared group the item ends here, even with an empty value, and
            // no field of that name is looked for.
            if (grupo) {
                if (lineaMemo == 0)
                    ImprimirTextoEn(x, y, ancho, valorGrupo, alineacion);
                return;
            }
            const fw::dataset::TField* f = ds->FindField(nombre);
            if (!f)
                return;
            // A memo's continuation row carries the memo's next line alone:
            // its other fields are empty there, and a number would print as
            // a zero at the end of every continued line.
            if (lineaMemo > 0 && !EsCampoMemo(f))
                return;
            if (EsCampoMemo(f) && lineaMemo == 0) {
                QString t = f->AsString();
                if (token > 0) {
                    QString linea;
                    // Line breaks become semicolons so that ExtraerToken can pick one line of the
                    // memo. A semicolon already in the text therefore starts a new piece too.
                    ExtraerToken(token - 1, QString(t).replace(QStringLiteral("\r\n"), QStringLiteral(";")),
                                 QStringLiteral(";"), linea);
                    t = linea;
                }
                ImprimirCampoMemo(Campos, t, ds, false);
                return;
            }
            if (ModuloDatos && ModuloDatos->EsCampoNoVisibleUsuarioActual(f->FieldName()))
                texto.clear();
            else
                texto = TextoCampoItem(Item, f);
            // A memo's continuation line takes its alignment from field 6, because for a memo
            // field 5 holds the largest number of lines, as ImprimirCampoMemo reads it.
            if (EsCampoMemo(f) && lineaMemo > 0) {
                ImprimirTextoEn(x, y, ancho, std::move(texto), Item.AlineacionMemo);
                return;
            }
        }
        // Translation comes after the text is remembered, so the memory keeps the untranslated
        // text and each printing translates it.
        if (!Item.Idioma.isEmpty() && ModuloDatos)
            texto = ModuloDatos->GetMsgIdioma(texto, QString(), Item.Idioma);
        ImprimirTextoEn(x, y, ancho, std::move(texto), alineacion);
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a field that cannot be read prints nothing");
    }
}

// Breaks a memo into lines no wider than AnchoPx, word by word, measuring with the font its tags
// ask for. Without a canvas there is nothing to measure with and the list is empty. The canvas
// font and the colour end up as they were.
QStringList TfVAZEROVE::PartirMemo(const QString& Texto, int AnchoPx)
{
    QStringList lineas;
    QVariant parrafos;
    MemoAArray(Texto, parrafos);
    if (!fLienzo)
        return lineas;
    const QFont fuenteAnt = fLienzo->font();
    const QColor colorAnt = fColorFuente;
    QString prefijo;
    for (const QVariant& v : parrafos.toList()) {
        QString parrafo = v.toString();
        // Leading font tags of a paragraph hold for the paragraphs after it.
        const QString sinEtiquetas = AplicarEtiquetasFuente(parrafo);
        if (sinEtiquetas != parrafo) {
            // The difference in length is the tags: a paragraph of 20 characters that comes back
            // with 14 has a prefix of 6. The prefix is put before every line, since each line may
            // be printed on its own.
            prefijo = parrafo.left(parrafo.size() - sinEtiquetas.size());
            parrafo = sinEtiquetas;
        } else if (!prefijo.isEmpty()) {
            // This call is made only for its effect on the font, which was put back at the end of
            // the previous paragraph. The returned text is not needed.
            AplicarEtiquetasFuente(prefijo + parrafo);
        }
        // The metrics are taken after the tags are applied, or the words would be measured in the
        // wrong font.
        const QFontMetrics& fm = MetricasLienzo();
        QString linea;
        bool hay = false;
        for (const QString& palabra : parrafo.split(u' ', Qt::KeepEmptyParts)) {
            const QString candidata = linea + palabra + u' ';
            // The first word is accepted whatever its width, so a word wider than the column gets
            // a line of its own and is not cut. With 100 pixels and words of 60 each, every word
            // ends on its own line.
            if (hay && fm.horizontalAdvance(candidata) > AnchoPx) {
                lineas.append(prefijo + linea);
                linea = palabra + u' ';
            } else {
                linea = candidata;
            }
            hay = true;
        }
        // The last line is added without a test, so an empty paragraph still takes up one line.
        lineas.append(prefijo + linea);
        fLienzo->setFont(fuenteAnt);
        fColorFuente = colorAnt;
    }
    for (QString& l : lineas)
        l.remove(u'\t');
    return lineas;
}

// Works in two ways. Among the lines of a document it prints the first line and leaves the others
// to EscribirLineasMemo as new rows; elsewhere it prints up to the number of lines in field 5, one
// under another.
void TfVAZEROVE::ImprimirCampoMemo(const QStringList& Campos, const QString& Texto, fw::dataset::TDataSet* Origen,
                                   bool Relacionado)
{
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    const double x = NumeroCampoImpreso(campo(1)), y = NumeroCampoImpreso(campo(2)),
                 ancho = NumeroCampoImpreso(campo(3));
    const int maxLineas = EnteroCampoImpreso(campo(5));
    const QString alineacion = campo(6);
    // Outside the lines a limit of zero means that nothing is printed. Among the lines the limit
    // is not used, because the text flows on in its own rows.
    if (maxLineas == 0 && !fProcesandoLineas)
        return;
    if (Texto.isEmpty())
        return;
    QStringList lineas = PartirMemo(Texto, PixelAncho(ancho));
    if (lineas.isEmpty())
        return;
    if (fProcesandoLineas) {
        // A memo of one line ends on the row being printed, so it gets here the mark that
        // EscribirLineasMemo puts on the last row of a longer one.
        if (lineas.size() == 1)
            lineas[0] += QStringLiteral("<ULTIMALINEA>");
        ImprimirTextoValores(x, y, ancho, lineas.first(), alineacion);
        // A related memo prints its first line only: its field belongs to another table, and the
        // continuation rows are written in LTemporal. The part after a comma is a token and not
        // part of the field name.
        if (!Relacionado && lineas.size() > 1)
            EscribirLineasMemo(campo(4).section(u',', 0, 0).trimmed(), lineas);
        return;
    }
    const QFontMetrics& fm = MetricasLienzo();
    // Changes the font height from pixels to template units. If 100 units take 400 pixels, a font
    // 20 pixels high gives 5 units per line. In text mode a line is 1 unit, and qMax prevents a
    // division by zero.
    const double alto = fEsModoTexto ? 1 : fm.height() * 100.0 / qMax(1, PixelY(100) - PixelY(0));
    const int n = qMin(maxLineas, int(lineas.size()));
    for (int r = 0; r < n; ++r) {
        // The closing line of a justified memo goes out as "I" so that its few words are not
        // stretched. The test uses all the lines and not those printed: with 5 lines and a limit
        // of 3, the third one stays "J".
        const QString a = alineacion == QLatin1String("J") && r == lineas.size() - 1 ? QStringLiteral("I") : alineacion;
        ImprimirTextoValores(x, y + r * alto, ancho, lineas.at(r), a);
    }
}

// Adds one row to LTemporal for each line after the first, which the row being printed already
// shows. The index has to end in LineaMemo: all key fields but the last are copied, and the line
// number tells the rows apart.
void TfVAZEROVE::EscribirLineasMemo(const QString& Campo, const QStringList& Lineas)
{
    const QStringList clave = LTemporal->IndexFieldNames().split(u';', Qt::SkipEmptyParts);
    QVariantList valores;
    // The key is read before Append, which moves the table to the new row.
    for (const QString& c : clave)
        valores.append(LTemporal->FieldByName(c)->Value());
    const fw::dataset::TBookmark marca = LTemporal->GetBookmark();
    for (int r = 1; r < Lineas.size(); ++r) {
        try {
            LTemporal->Append();
            // From a row with key 7, 3, 0 the new rows get 7, 3, 1 and then 7, 3, 2, so they
            // follow their row in index order.
            for (int k = 0; k < clave.size() - 1; ++k)
                LTemporal->FieldByName(clave.at(k))->SetValue(valores.at(k));
            LTemporal->FieldByName(QStringLiteral("LineaMemo"))->SetAsInteger(r);
            // The other fields of the continuation row stay empty: only the
            // memo prints there.
            LTemporal->FieldByName(Campo)->SetAsString(
                Lineas.at(r) + (r == Lineas.size() - 1 ? QStringLiteral("<ULTIMALINEA>") : QString()));
            LTemporal->Post();
            fMemoEscrito = true;
            fLineasMemoEscritas = true;
        } catch (const std::exception& e) {
            MensajeAviso(QStringLiteral("Imposible grabar el registro. Motivo: ") + QString::fromUtf8(e.what()));
            // The row that failed is given up so that the next line can be appended; the memo then
            // lacks that one line.
            fw::dataset::CancelarTrasFallo(LTemporal);
        }
    }
    // The document goes on from the row it was printing; a table that cannot
    // go back to it would print the wrong rows, so that failure is passed on.
    LTemporal->GotoBookmark(marca);
}

// Goes through LTemporal once and lets PartirMemo and EscribirLineasMemo work ahead of printing.
// It needs the template already loaded, and leaves the table on its first row.
void TfVAZEROVE::ExpandirMemosLineas()
{
    // Continuous paper writes every continuation row before the document is
    // printed, so the page breaks know them.
    if (EsSimulacion())
        return;
    LTemporal->First();
    while (!LTemporal->Eof()) {
        const fw::dataset::TField* lm = LTemporal->FindField(QStringLiteral("LineaMemo"));
        // Rows written by this same loop are met later on with a line number above 0. They are
        // skipped, or their memo text would be split again.
        if (!lm || lm->AsInteger() == 0) {
            const QFont fuenteAnt = fLienzo ? fLienzo->font() : QFont();
            for (const QString& l : fPlantilla.InstrucLin) {
                const TInstruccionImpreso ins = PartirInstruccion(l, fPlantilla.DelimitadorStdAlt);
                // Font instructions are followed in template order, because the width of a memo's
                // words, and so its number of lines, depends on the font in force at that item.
                if (ins.Nombre == QLatin1String("Font") && !fEsModoTexto) {
                    AsignarFuente(ins.Campos);
                } else if (ins.Nombre == QLatin1String("Camp") && !ins.Campo(4).contains(u'.')) {
                    // Only fields of LTemporal itself are expanded; names with a dot were left out
                    // above, as ImprimirCampoMemo writes no rows for them either.
                    const QString nombre = ins.Campo(4).section(u',', 0, 0).trimmed();
                    const fw::dataset::TField* f = LTemporal->FindField(nombre);
                    if (f && EsCampoMemo(f)) {
                        const QStringList lineas =
                            PartirMemo(f->AsString(), PixelAncho(NumeroCampoImpreso(ins.Campo(3))));
                        if (lineas.size() > 1)
                            EscribirLineasMemo(nombre, lineas);
                    }
                }
            }
            // Each row starts from the same font, so the last Font instruction of one row does not
            // affect the measuring of the next.
            if (fLienzo)
                fLienzo->setFont(fuenteAnt);
        }
        LTemporal->Next();
    }
    if (ModuloDatos)
        ModuloDatos->RefrescarTabla(LTemporal, QString());
    LTemporal->First();
}

// Works out the terms prepared by CompilarItem strictly from left to right, without precedence: 2
// + 3 * 4 gives 20 and not 14. The result is written with the item's mask.
void TfVAZEROVE::ImprimirExpresionItem(const TItemImpreso& Item)
{
    const double x = Item.X, y = Item.Y, ancho = Item.Ancho;
    if (EsSimulacion()) {
        ImprimirTextoEn(x, y, ancho, Abreviado(Item.Nombre), Item.Alineacion);
        return;
    }
    try {
        fw::dataset::TDataSet* ds = DataSetActual();
        using TClase = TItemImpreso::TTermino::TClase;
        auto valor = [&](const TItemImpreso::TTermino& t) -> double {
            if (t.Clase == TClase::Constante)
                return t.Valor;
            if (t.Clase == TClase::Relacionado)
                return TextoAFloat(ValorCampoRelacionado(t.Nombre, ds), QString());
            // A field that is missing or null counts as 0, so the rest of the expression is still
            // worked out.
            const fw::dataset::TField* f = ds->FindField(t.Nombre);
            return f && !f->IsNull() ? double(f->AsFloat()) : 0;
        };
        double resultado = valor(Item.Terminos.front());
        for (size_t i = 1; i < Item.Terminos.size(); ++i) {
            const double v = valor(Item.Terminos[i]);
            // The operator at i - 1 stands between the term before and this one.
            switch (Item.Operadores[i - 1]) {
            case u'+':
                resultado += v;
                break;
            case u'-':
                resultado -= v;
                break;
            case u'*':
            case u'x':
                resultado *= v;
                break;
            case u'/':
                // Dividing by zero gives 0 and the calculation goes on from there: 8 / 0 + 3
                // prints 3.
                resultado = v == 0 ? 0 : resultado / v;
                break;
            }
        }
        ImprimirTextoEn(x, y, ancho, fw::FormatearConPlantilla(resultado, Item.Mascara), Item.Alineacion);
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("an expression item that cannot be worked out prints nothing");
    }
}

// Joins the terms between plus signs: quoted text as it stands, names with a dot from related
// tables, and other names from DataSet. A missing related value adds nothing, but a missing field
// of DataSet raises an error that ends the whole item.
QString TfVAZEROVE::EvaluarConcatenacion(const QString& Texto, fw::dataset::TDataSet* DataSet)
{
    QString t = Texto;
    if (!fPlantilla.DelimitadorStdAlt.isEmpty())
        t.replace(fPlantilla.DelimitadorStdAlt, QStringLiteral("|"));
    // An escaped plus is hidden behind a marker before the text is cut at the plus signs, and
    // comes back as a plain one at the end. Without this step a literal plus would split its term
    // in two.
    t.replace(QStringLiteral("\\+"), QStringLiteral("$ESCAPEMAS$"));
    QString r;
    for (QString termino : t.split(u'+')) {
        termino = termino.trimmed();
        if (termino.startsWith(u'"')) {
            termino.remove(u'"');
            // This quoted term stands for a line break, at which ImprimirConcatenacion later
            // splits the result.
            r += termino == QLatin1String("CHR(13)CHR(10)") ? QStringLiteral("\r\n") : termino;
        } else if (termino.contains(u'.')) {
            r += ValorCampoRelacionado(termino, DataSet);
        } else {
            r += DataSet->FieldByName(termino)->AsString();
        }
    }
    r.replace(QStringLiteral("$ESCAPEMAS$"), QStringLiteral("+"));
    return r;
}

void TfVAZEROVE::ImprimirConcatenacion(const QStringList& Campos)
{
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    const double x = NumeroCampoImpreso(campo(1)), y = NumeroCampoImpreso(campo(2)),
                 ancho = NumeroCampoImpreso(campo(3));
    try {
        const QString texto = EsSimulacion() ? Abreviado(campo(4)) : EvaluarConcatenacion(campo(4), DataSetActual());
        // A line break inside the result starts a new line under the first.
        const QStringList lineas = texto.split(QStringLiteral("\r\n"));
        double alto = 0;
        if (lineas.size() > 1 && fLienzo) {
            const QFontMetrics& fm = MetricasLienzo();
            // The same change from pixels to template units as for memos. With a single line alto
            // stays 0 and is not needed.
            alto = fm.height() * 100.0 / qMax(1, PixelY(100) - PixelY(0));
        }
        for (int i = 0; i < lineas.size(); ++i)
            ImprimirTextoValores(x, y + i * alto, ancho, lineas.at(i), campo(5));
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a concatenation naming a field that is not there prints nothing");
    }
}

// Looks for the running total kept under the item's name and prints its current value. A name
// without a total prints nothing.
void TfVAZEROVE::ImprimirSumaItem(const TItemImpreso& Item)
{
    const QString& nombre = Item.Nombre;
    if (EsSimulacion()) {
        ImprimirTextoEn(Item.X, Item.Y, Item.Ancho, Abreviado(nombre), Item.Alineacion);
        return;
    }
    for (int i = 0; i < TSumaYSigue::Maximo; ++i) {
        // Unused slots have an empty name and are passed over. The comparison is exact, including
        // case and blanks.
        if (fSumas.Campo[size_t(i)].isEmpty() || fSumas.Campo[size_t(i)] != nombre)
            continue;
        ImprimirTextoEn(Item.X, Item.Y, Item.Ancho, fw::FormatearConPlantilla(fSumas.Valor[size_t(i)], Item.Mascara),
                        Item.Alineacion);
        return;
    }
}

// Sets the named total back to zero but keeps its slot, so later amounts can go on adding to it.
// An unknown name changes nothing, and a simulation leaves the totals alone.
void TfVAZEROVE::InicializarSuma(const QStringList& Campos)
{
    if (EsSimulacion() || Campos.isEmpty())
        return;
    for (int i = 0; i < TSumaYSigue::Maximo; ++i)
        if (!fSumas.Campo[size_t(i)].isEmpty() && fSumas.Campo[size_t(i)] == Campos.first()) {
            fSumas.Valor[size_t(i)] = 0;
            return;
        }
}

// ---------------------------------------------------------------- related tables

TZRBTable* TfVAZEROVE::TablaRelacionada(const QString& Nombre)
{
    // The second test matters because a remembered table may have been destroyed since; its
    // pointer is then null and the search goes on below.
    if (const auto hallada = fTablasConexionPorNombre.constFind(Nombre);
        hallada != fTablasConexionPorNombre.cend() && *hallada)
        return *hallada;
    const QString real = ModuloDatos ? ModuloDatos->NombreTablaReal(Nombre) : Nombre;
    // Two names that stand for the same real table share one open table. They also share its
    // current row, so a caller has to position it before reading.
    for (const QPointer<TZRBTable>& t : fPoolTablasConexion)
        if (t && t->TableName().compare(real, Qt::CaseInsensitive) == 0) {
            fTablasConexionPorNombre.insert(Nombre, t);
            return t;
        }
    // The table is a child of this object, which owns it. One that cannot be opened is deleted and
    // not remembered, so the next item naming it tries again.
    auto* t = new TZRBTable(this);
    t->SetTableName(real);
    if (!ContextoDatos() || !ContextoDatos()->AperturaTablaOK(t)) {
        delete t;
        return nullptr;
    }
    fPoolTablasConexion.push_back(t);
    fTablasConexionPorNombre.insert(Nombre, t);
    fUltimaClaveImpreso.remove(t); // a new table may take a gone one's address
    fClavesRelacionadas.remove(t);
    std::erase_if(fConexionesPartidas, [t](const TConexionPartida& c) { return c.Tabla == t; });
    return t;
}

// Finds the cut declaration for a table and connection name, or cuts and keeps it. The reference
// points into fConexionesPartidas, so it is to be used before another call can change that list. A
// missing declaration is kept too, with Declarada false.
const TfVAZEROVE::TConexionPartida& TfVAZEROVE::ConexionPartida(TZRBTable* Tabla, const QString& Enlace)
{
    // The declaration of each table is cut once per template: every item of
    // every line naming a related table comes through here.
    if (fConexionesPartidasDe != fGeo.ListaConexion) {
        // The whole list of declarations is compared, so another template with different
        // connections throws away what was cut for the previous one.
        fConexionesPartidas.clear();
        fConexionesPartidasDe = fGeo.ListaConexion;
    }
    for (const TConexionPartida& c : fConexionesPartidas)
        if (c.Tabla == Tabla && c.Enlace == Enlace)
            return c;
    // Table T with connection E looks for "T.E>", and without a connection for "T>". If several
    // declarations match, the last one is taken.
    const QString patron = Tabla->TableName() + (Enlace.isEmpty() ? QString() : QLatin1Char('.') + Enlace) + u'>';
    QString declaracion;
    for (const QString& c : fGeo.ListaConexion)
        if (c.contains(patron, Qt::CaseInsensitive))
            declaracion = c;
    TConexionPartida nueva;
    nueva.Tabla = Tabla;
    nueva.Enlace = Enlace;
    nueva.Declarada = !declaracion.isEmpty();
    const QStringList specs = nueva.Declarada ? declaracion.section(u'>', 1).split(u'|') : QStringList();
    const bool compuestas = Tabla->TableName().contains(QLatin1String("VARUZUZO"), Qt::CaseInsensitive);
    // At most four values make up a key. An empty one is left out, but Posicion keeps the place it
    // had in the declaration.
    for (int i = 0; i < specs.size() && i < 4; ++i) {
        const QString s = specs.at(i).trimmed();
        if (s.isEmpty())
            continue;
        TEspecificacionClave e;
        e.Posicion = i;
        if (s.startsWith(u'"')) {
            e.Clase = TEspecificacionClave::TClase::Constante;
            // A quoted value is a constant and is kept without its quotes.
            e.Texto = s.section(u'"', 1, 1);
        } else if (compuestas && s.contains(QLatin1String("+\"|\"+"))) {
            e.Clase = TEspecificacionClave::TClase::Compuesta;
            for (const QString& c : s.split(QStringLiteral("+\"|\"+")))
                e.Partes.append(c.trimmed());
        } else {
            e.Texto = s;
            // Whether the name is really a group is only known when ValorGrupoAnalisis is asked;
            // this mark saves that question for plain fields.
            e.PuedeSerGrupo = s.startsWith(QLatin1String("GrupoAnalisis"), Qt::CaseInsensitive);
        }
        nueva.Especificaciones.push_back(e);
    }
    fConexionesPartidas.push_back(std::move(nueva));
    return fConexionesPartidas.back();
}

// Reads the values that find the related row from the current row of Origen, and joins them into
// Clave. False means only that the template has no such connection; whether the row exists is left
// to PosicionarPorClave.
bool TfVAZEROVE::ValoresClaveRelacionada(TZRBTable* Tabla, fw::dataset::TDataSet* Origen, const QString& Enlace,
                                         QStringList& Valores, bool& PrimeraEsCampo, QString& Clave)
{
    const TConexionPartida& partida = ConexionPartida(Tabla, Enlace);
    if (!partida.Declarada)
        return false;
    QStringList& valores = Valores;
    valores.clear();
    bool& primeraEsCampo = PrimeraEsCampo;
    primeraEsCampo = false;
    for (const TEspecificacionClave& e : partida.Especificaciones) {
        switch (e.Clase) {
        case TEspecificacionClave::TClase::Constante:
            valores.append(e.Texto);
            break;
        case TEspecificacionClave::TClase::Compuesta: {
            QStringList partes;
            for (const QString& c : e.Partes) {
                const fw::dataset::TField* f = Origen->FindField(c);
                partes.append(f ? f->AsString() : QString());
            }
            valores.append(partes.join(u'|'));
            break;
        }
        case TEspecificacionClave::TClase::Campo: {
            bool grupo = false;
            // A declared group goes before a field of the same name. A field that is not there
            // adds an empty value, so the values after it keep their place in the key.
            const QString valorGrupo = e.PuedeSerGrupo ? ValorGrupoAnalisis(e.Texto, Origen, grupo) : QString();
            const fw::dataset::TField* f = grupo ? nullptr : Origen->FindField(e.Texto);
            valores.append(grupo ? valorGrupo : f ? f->AsString() : QString());
            // Only a first value read from a field may be a document reference. PosicionarPorClave
            // does not try to take apart a constant or a group.
            if (e.Posicion == 0 && !grupo)
                primeraEsCampo = true;
            break;
        }
        }
    }
    // A control character separates the values so that "A", "BC" and "AB", "C" do not end as the
    // same key.
    Clave = valores.size() == 1 ? valores.constFirst() : valores.join(QChar(1));
    return true;
}

bool TfVAZEROVE::PosicionarTablaRelacionada(TZRBTable* Tabla, fw::dataset::TDataSet* Origen, const QString& Enlace)
{
    QStringList valores;
    bool primeraEsCampo = false;
    QString clave;
    return ValoresClaveRelacionada(Tabla, Origen, Enlace, valores, primeraEsCampo, clave)
           && PosicionarPorClave(Tabla, valores, primeraEsCampo, clave);
}

// Places Tabla on the row for the values and tells whether there is one. It tries the last key
// first, then the keys remembered for this table, and only then searches. The values are a copy
// because they may be replaced or shortened here, while clave stays as read.
bool TfVAZEROVE::PosicionarPorClave(TZRBTable* Tabla, QStringList valores, bool primeraEsCampo, const QString& clave)
{
    // Consecutive items of one row find the related row already in place:
    // the table is positioned again only when the key changes. The key is
    // the declaration's values as read, which give the row's key alone.
    TUltimaClaveImpreso& ultima = fUltimaClaveImpreso[Tabla];
    // Only a row that was found can still be in place. The test for the end of the table catches
    // one that has since been moved past its rows.
    if (ultima.Hallada && ultima.Clave == clave && !Tabla->Eof())
        return true;
    // A key met earlier in the run (the same article on many lines, the
    // same customer on many documents) goes to its row by the row's key,
    // without converting and searching for it again.
    QHash<QString, TClaveRelacionada>& conocidas = fClavesRelacionadas[Tabla];
    if (const auto conocida = conocidas.constFind(clave); conocida != conocidas.cend()) {
        bool hallada = conocida->Hallada;
        if (hallada) {
            fw::dataset::TBookmark marca;
            marca.Clave = conocida->Marca;
            try {
                Tabla->GotoBookmark(marca);
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("a related row gone since it was found is looked for again");
                hallada = false;
            }
        }
        // Three cases meet here. A row reached by its bookmark returns true, and a key known to
        // have no row returns false without a search. A bookmark that failed falls through: the
        // entry is erased and the key is searched for again.
        if (hallada || !conocida->Hallada) {
            ultima.Clave = clave;
            ultima.Hallada = hallada;
            return hallada;
        }
        conocidas.erase(conocida);
    }
    const int campos = Tabla->IndexFieldCount();
    // Only a lone value read from a field is tried as a document reference; with more values the
    // declaration already gives the parts of the key.
    if (valores.size() == 1 && primeraEsCampo) {
        const QString ref = valores.first();
        // A document reference names the key of its document (and line).
        struct TPrefijo {
            bool (*Es)(const QString&);
            const char* Primera;
            const char* Segunda;
        };
        static const TPrefijo prefijos[] = {{EsReferenciaOF, "OF", "SEC"},   {EsReferenciaPP, "Doc", "Lin"},
                                            {EsReferenciaII, "II", nullptr}, {EsReferenciaOT, "OT", nullptr},
                                            {EsReferenciaUE, "Doc", "UE"},   {EsReferenciaUC, "Doc", "UC"}};
        for (const TPrefijo& p : prefijos) {
            if (!p.Es(ref))
                continue;
            QString primera, segunda;
            ParteReferencia(QString::fromLatin1(p.Primera), ref, primera);
            valores = QStringList{primera};
            // The second part is added only when the index has a field for it. A reference with
            // Doc and Lin, on an index of one field, searches by Doc alone.
            if (p.Segunda && campos > 1) {
                ParteReferencia(QString::fromLatin1(p.Segunda), ref, segunda);
                valores.append(segunda);
            }
            break;
        }
    }
    // Values beyond the fields of the index are dropped from the end: three values on an index of
    // two fields search by the first two.
    while (valores.size() > campos && campos > 0)
        valores.removeLast();
    bool hallada = false;
    try {
        QVariantList tipados;
        const QStringList nombres = Tabla->NombresCamposIndice();
        for (int i = 0; i < valores.size(); ++i) {
            const fw::dataset::TField* f = i < nombres.size() ? Tabla->FindField(nombres.at(i)) : nullptr;
            // The values are texts so far, and each is converted to the type of the index field in
            // the same position. Without such a field it is passed on as text.
            tipados.append(f ? TModuloDatos::ValorClaveDeTexto(valores.at(i), f) : QVariant(valores.at(i)));
        }
        hallada = Tabla->FindKey(tipados);
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a related table that cannot be positioned leaves its items empty");
        // The failure is remembered below as a key without a row, so the same key is not searched
        // for again while it stays in memory.
        hallada = false;
    }
    ultima.Clave = clave;
    ultima.Hallada = hallada;
    TClaveRelacionada nueva;
    nueva.Hallada = hallada;
    if (hallada)
        nueva.Marca = Tabla->GetBookmark().Clave;
    // A row found without a bookmark is not remembered, as there would be no way back to it. Keys
    // without a row need no bookmark and are kept.
    if (!hallada || !nueva.Marca.isEmpty()) {
        if (conocidas.size() >= ClavesRecordadas)
            conocidas.clear();
        conocidas.insert(clave, nueva);
    }
    return hallada;
}

// Gives the plain text of a related field, named as "T.F" or "T.E.F", for expressions and
// concatenations. Any failure gives an empty text, so the caller cannot tell a missing row from an
// empty field.
QString TfVAZEROVE::ValorCampoRelacionado(const QString& Referencia, fw::dataset::TDataSet* Origen)
{
    try {
        const QStringList partes = Referencia.trimmed().split(u'.');
        if (partes.size() < 2)
            return QString();
        TZRBTable* t = TablaRelacionada(partes.first());
        if (!t || !PosicionarTablaRelacionada(t, Origen, partes.size() > 2 ? partes.at(1) : QString()))
            return QString();
        const fw::dataset::TField* f = t->FindField(partes.last());
        return f ? f->AsString() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

// Declarado tells an analysis group with an empty value from a name that is no group at all; in
// the second case the callers look for a field instead.
QString TfVAZEROVE::ValorGrupoAnalisis(const QString& Nombre, fw::dataset::TDataSet* Origen, bool& Declarado) const
{
    Declarado = false;
    if (!Nombre.startsWith(QLatin1String("GrupoAnalisis"), Qt::CaseInsensitive))
        return QString();
    QString declaracion;
    // A declaration has the form name;table,category,field. If the same name is declared more than
    // once, the last one is taken.
    for (const QString& d : fGeo.ListaGruposAnalisis)
        if (d.section(u';', 0, 0).compare(Nombre, Qt::CaseInsensitive) == 0)
            declaracion = d.section(u';', 1);
    if (declaracion.isEmpty())
        return QString();
    // From here on the name belongs to the group, even if the checks below leave its value empty.
    Declarado = true;
    const QString tabla = declaracion.section(u',', 0, 0).trimmed();
    const QString categoria = declaracion.section(u',', 1, 1).trimmed();
    // The third part names the field of Origen whose text is looked up in the group. Without a
    // dataset or without that field the value stays empty.
    const fw::dataset::TField* clave = Origen ? Origen->FindField(declaracion.section(u',', 2, 2).trimmed()) : nullptr;
    if (!ModuloDatos || tabla.isEmpty() || !clave)
        return QString();
    return ModuloDatos->GrupoAnalisisDelDato(tabla, categoria, clave->AsString(), QString());
}
