// Key values inside the texts that carry them, and the refusal of a
// separator where a key could not be read back.
#include "data/SeparadoresClave.h"

#include "data/TZRBTable.h"
#include "data/TZRBTable_Interno.h"
#include "platform/dataset/DataSet.h"

using fw::db::TColumnKind;

namespace fw::separadoresClave {

namespace {

const QString kSeparadoresClave = QStringLiteral(";|");

} // namespace

bool PuedeTenerSeparador(TColumnKind Tipo)
{
    // Unknown counts as able to hold text, so a column of undetermined kind gets the stricter
    // treatment.
    return Tipo == TColumnKind::Text || Tipo == TColumnKind::Memo || Tipo == TColumnKind::Unknown;
}

QStringList ValoresClave(const QString& Texto, const QList<TColumnKind>& Tipos, QChar Separador)
{
    const int n = static_cast<int>(Tipos.size());
    if (n == 0)
        return {};
    QStringList piezas = Texto.isEmpty() ? QStringList() : Texto.split(Separador);
    // Only one final separator is dropped, so an empty last value survives: "A;;" splits into "A",
    // "", "" and leaves "A" and "".
    if (!piezas.isEmpty() && Texto.endsWith(Separador))
        piezas.removeLast();
    int textos = 0, campoTexto = -1;
    for (int i = 0; i < n; ++i)
        if (PuedeTenerSeparador(Tipos.at(i))) {
            ++textos;
            campoTexto = i;
        }
    // With kinds Text and Integer, "A;B;7;" gives three pieces for two fields. One is left over,
    // so the two pieces from campoTexto 0 are joined again and the result is "A;B" and "7".
    if (piezas.size() > n && textos == 1) {
        // Numbers, dates and times never hold a separator: the pieces
        // left over belong to the one value that can.
        const int sobran = static_cast<int>(piezas.size()) - n;
        QStringList valor = piezas.mid(campoTexto, sobran + 1);
        piezas.erase(piezas.begin() + campoTexto, piezas.begin() + campoTexto + sobran + 1);
        piezas.insert(campoTexto, valor.join(Separador));
    }
    while (piezas.size() < n)
        piezas << QString();
    // Pieces beyond the number of fields remain only when zero or several fields can hold text;
    // they are dropped here. The result has exactly one value for each kind.
    return piezas.mid(0, n);
}

void PartirDesdeHasta(const QString& Linea, QString& Desde, QString& Hasta)
{
    const qsizetype barras = Linea.count(QLatin1Char('|'));
    qsizetype corte = -1;
    // Without a bar the whole line is the lower bound. Hasta is cleared so that no earlier content
    // of the caller's variable remains.
    if (barras == 0) {
        Desde = Linea;
        Hasta.clear();
        return;
    }
    // An odd count has a middle bar, reached by searching barras / 2 + 1 times: "A|B|C|D" has
    // three, the second is the cut, and the bounds are "A|B" and "C|D".
    if (barras % 2 == 1) {
        corte = -1;
        for (qsizetype i = 0; i <= barras / 2; ++i)
            corte = Linea.indexOf(QLatin1Char('|'), corte + 1);
    } else if (Linea.endsWith(QLatin1Char('|'))) {
        corte = Linea.size() - 1;
    } else {
        // This also serves a line that begins with a bar: "|A|B" gives an empty Desde and "A|B" as
        // Hasta.
        corte = Linea.indexOf(QLatin1Char('|'));
    }
    Desde = Linea.left(corte);
    Hasta = Linea.mid(corte + 1);
}

QString SeparadorNoPermitido(const QString& NombreCampo, const QString& Valor)
{
    // The characters are tried in the order of kSeparadoresClave, so "a|b;c" is refused for its
    // ";".
    for (const QChar c : kSeparadoresClave)
        if (Valor.contains(c))
            return QStringLiteral("El carácter «") + c + QStringLiteral("» no está permitido en el campo «")
                   + NombreCampo + QStringLiteral("».");
    return QString();
}

void ComprobarSeparadoresClave(const TZRBTable& Tabla, const fw::dataset::TField& Campo, const QString& Texto)
{
    if (!PuedeTenerSeparador(Campo.DataType()))
        return;
    const QList<TColumnKind> tipos = TZRBTableInterno::TiposClavePrimaria(Tabla);
    int textos = 0;
    for (const TColumnKind t : tipos)
        textos += PuedeTenerSeparador(t) ? 1 : 0;
    // With fewer than two such fields ValoresClave can still assign surplus pieces, so a key of
    // one text and one number accepts separators.
    if (textos < 2 || !TZRBTableInterno::EsCampoClavePrimaria(Tabla, Campo.FieldName()))
        return;
    const QString motivo = SeparadorNoPermitido(Campo.FieldName(), Texto);
    if (!motivo.isEmpty())
        throw fw::dataset::TDataSetError(motivo);
}

} // namespace fw::separadoresClave

// Answers one kind for each key field, in key order, because ValoresClave matches kinds to pieces
// by position. A key field not found among the columns keeps Unknown and so counts as text.
QList<TColumnKind> TZRBTableInterno::TiposClavePrimaria(const TZRBTable& T)
{
    QList<TColumnKind> r;
    for (const QString& campo : std::as_const(T.d->ClavePrimaria)) {
        TColumnKind tipo = TColumnKind::Unknown;
        for (const fw::db::TColumnInfo& c : std::as_const(T.d->Columnas))
            if (c.Name.compare(campo, Qt::CaseInsensitive) == 0)
                tipo = c.Kind;
        r << tipo;
    }
    return r;
}

bool TZRBTableInterno::EsCampoClavePrimaria(const TZRBTable& T, const QString& Campo)
{
    return T.d->ClavePrimaria.contains(Campo, Qt::CaseInsensitive);
}

// The entry is refused by the exception thrown from the check; a normal return accepts it.
void TZRBTable::InternalValidateEntry(const fw::dataset::TField& Campo, const QString& Texto)
{
    fw::separadoresClave::ComprobarSeparadoresClave(*this, Campo, Texto);
}
