// The keyed table's ranges, key searches, Locate, Lookup and bookmarks.
// Each ends with the table holding a block that contains the row sought,
// read by key; every value travels as a bound parameter.
#include "data/TZRBTable_Interno.h"

#include <QDateTime>

using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace zrbTableRangos {

// A condition's text together with the values for its question marks, in the order the marks
// appear. The two are always joined in step, since a value out of place would be bound to another
// field.
struct TTrozo {
    QString Sql;
    QVariantList Valores;
};

// An invalid QVariant, such as value(i) gives past the end of a list, counts as null just like a
// typed null. Short lists can therefore be read without a bounds check.
bool EsNulo(const QVariant& V)
{
    return !V.isValid() || V.isNull();
}

// The bound of a range over the values L (null where none), with the
// operator ">" for the start and "<" for the end: the rows at or after
// (before) the values, field by field in key order.
TTrozo Cota(const QStringList& Campos, const QVariantList& L, int K, const QString& Op)
{
    const int n = static_cast<int>(L.size());
    int noNulos = 0, unico = -1;
    for (int i = 0; i < n; ++i)
        if (!EsNulo(L.at(i))) {
            ++noNulos;
            unico = i;
        }
    // With a single value present no alternatives are needed: one inclusive comparison on that
    // field is the whole bound. The test on K limits this to the outer call, because the inner
    // levels must stay strict.
    if (K == n && noNulos == 1)
        return {QStringLiteral("(") + Campos.at(unico) + Op + QStringLiteral("= ?)"), {L.at(unico)}};
    if (K <= 0)
        return {};
    // The recursion ends here with a strict comparison on the first field: rows equal in it are
    // already covered by the longer alternatives. An inclusive operator would let in rows whose
    // later fields fall outside the bound.
    if (K == 1) {
        if (EsNulo(L.at(0)))
            return {};
        return {QStringLiteral("(") + Campos.at(0) + Op + QStringLiteral(" ?)"), {L.at(0)}};
    }
    // Each level builds one alternative: the first K - 1 fields equal and field K beyond its
    // value. For fields A, B, C with values 1, 2, 3 and ">", the levels give A = 1 AND B = 2 AND C
    // >= 3, or A = 1 AND B > 2, or A > 1, binding 1, 2, 3, 1, 2, 1.
    TTrozo s;
    QStringList partes;
    for (int i = 0; i < K - 1; ++i)
        if (!EsNulo(L.at(i))) {
            partes << Campos.at(i) + QStringLiteral(" = ?");
            s.Valores << L.at(i);
        }
    // Only the full-length level includes equality, so the boundary row itself is accepted once.
    // When the last value is null the level keeps just its equalities, and so takes every row that
    // shares that prefix.
    if (!EsNulo(L.at(K - 1))) {
        partes << Campos.at(K - 1) + Op + (K == n ? QStringLiteral("= ?") : QStringLiteral(" ?"));
        s.Valores << L.at(K - 1);
    }
    s.Sql = partes.join(QStringLiteral(" AND "));
    const TTrozo r = Cota(Campos, L, K - 1, Op);
    // A level whose values are all null adds nothing; returning the shorter bound avoids an empty
    // pair of parentheses in the SQL.
    if (s.Sql.isEmpty())
        return r;
    if (r.Sql.isEmpty())
        return {QStringLiteral("(") + s.Sql + QLatin1Char(')'), s.Valores};
    return {QStringLiteral("((") + s.Sql + QStringLiteral(") OR ") + r.Sql + QLatin1Char(')'), s.Valores + r.Valores};
}

// Writes a key value as text for bookmarks, with a null becoming an empty text. Dates and times
// use a fixed layout that does not depend on the locale.
QString TextoClave(const QVariant& V, TColumnKind Tipo)
{
    if (EsNulo(V))
        return QString();
    switch (Tipo) {
    case TColumnKind::DateTime:
        return V.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case TColumnKind::Time:
        return V.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        // Seventeen significant digits are enough to read the same double back; 0.1 is written as
        // 0.10000000000000001.
        return QString::number(V.toDouble(), 'g', 17);
    default:
        return V.toString();
    }
}

} // namespace zrbTableRangos

using namespace zrbTableRangos;

// ---- Ranges ----

void TZRBTable::SetRange(const QVariantList& StartValues, const QVariantList& EndValues)
{
    TZRBEnlaceDataSource* enlace = TZRBTableInterno::Enlace(*this);
    if (enlace)
        enlace->SetAplicandoSetRange(true);
    try {
        if (AplicandoMasterDetail && !Active() && fDatabaseName.isEmpty())
            SetDatabaseName(QString());
        TZRBTableInterno::ResolverOrden(*this);
        const QStringList campos = d->CamposOrden;
        // The longer list decides how many fields take part; the shorter one is filled with nulls,
        // which leave that side open for those fields.
        const int n = static_cast<int>(std::max(StartValues.size(), EndValues.size()));
        // The check comes before fRange and its values are touched, so a call with too many values
        // leaves the earlier range in place. Four values over three key fields report index 3.
        if (n > campos.size())
            throw fw::dataset::TDataSetError(QStringLiteral("Índice de lista fuera de límites (")
                                             + QString::number(n - 1) + QLatin1Char(')'));
        // Both ends are brought to the kind of their column first, so that the comparison below
        // and the bound parameters work on the same values.
        QVariantList desde, hasta;
        for (int i = 0; i < n; ++i) {
            const TColumnKind tipo = d->Columnas.at(d->ColumnaPaginacion.at(i)).Kind;
            desde << TZRBTableInterno::ValorDeClase(StartValues.value(i), tipo);
            hasta << TZRBTableInterno::ValorDeClase(EndValues.value(i), tipo);
        }
        QStringList partes;
        QVariantList valores;
        // Leading fields with the same value at both ends become plain equalities and are blanked
        // in both lists, so the bounds don't repeat them. From (5, 10) to (5, 20) over A and B
        // comes A = 5 AND B >= 10 AND B <= 20. The loop must stop at the first difference, because
        // later fields only limit rows that sit on a boundary.
        for (int i = 0; i < n && i < StartValues.size() && i < EndValues.size(); ++i) {
            // Texts compare as the server compares key texts: without
            // regard to case.
            const bool iguales = EsNulo(desde.at(i))   ? EsNulo(hasta.at(i))
                                 : EsNulo(hasta.at(i)) ? false
                                 : desde.at(i).typeId() == QMetaType::QString
                                     ? desde.at(i).toString().compare(hasta.at(i).toString(), Qt::CaseInsensitive) == 0
                                     : desde.at(i) == hasta.at(i);
            if (!iguales)
                break;
            // Two nulls count as equal but add no condition: the field is left unrestricted and
            // the walk goes on to the next one.
            if (!EsNulo(desde.at(i))) {
                partes << QStringLiteral("(") + campos.at(i) + QStringLiteral(" = ?)");
                valores << desde.at(i);
            }
            desde[i] = hasta[i] = QVariant();
        }
        const TTrozo inicio = Cota(campos, desde, n, QStringLiteral(">"));
        const TTrozo fin = Cota(campos, hasta, n, QStringLiteral("<"));
        if (!inicio.Sql.isEmpty()) {
            partes << inicio.Sql;
            valores << inicio.Valores;
        }
        if (!fin.Sql.isEmpty()) {
            partes << fin.Sql;
            valores << fin.Valores;
        }
        // Text and values were appended in the same order, equalities, start, end, and have to be
        // replaced together.
        fRange = partes.join(QStringLiteral(" AND "));
        d->ValoresRango = valores;

        // On a closed table the range is just stored for later, except when it comes from a
        // master, in which case the detail is opened with it. A range with no conditions is
        // handled as a cancelled one.
        if (Active() || AplicandoMasterDetail) {
            if (fRange.isEmpty())
                CancelRange();
            else if (!Active())
                Open();
            else
                TZRBTableInterno::ReabrirSiAbierta(*this);
        }
    } catch (...) {
        // The link's flag has to come down on the failing path as well, otherwise it would go on
        // reporting a range in progress after the error has left.
        if (enlace)
            enlace->SetAplicandoSetRange(false);
        throw;
    }
    if (enlace)
        enlace->SetAplicandoSetRange(false);
}

// The parameters for the question marks in fRange, in their order.
QVariantList TZRBTable::ValoresRango() const
{
    return d->ValoresRango;
}

void TZRBTable::CancelRange()
{
    // The condition and its values are cleared together and before the reopening, so that the
    // table is read again without them.
    fRange.clear();
    d->ValoresRango.clear();
    TZRBTableInterno::ReabrirSiAbierta(*this);
}

void TZRBTable::AplicarRangoMaestro(const QVariantList& Valores)
{
    // While this flag is up, SetRange may open a closed detail table. It is lowered on both ways
    // out, so that a later SetRange by a caller doesn't open the table by itself.
    AplicandoMasterDetail = true;
    try {
        // The same values at both ends reduce the range to equalities. A null master value adds no
        // condition, and if all are null the range is cancelled.
        SetRange(Valores, Valores);
    } catch (...) {
        AplicandoMasterDetail = false;
        throw;
    }
    AplicandoMasterDetail = false;
}

void TZRBTable::SetMasterSource(fw::dataset::TDataSource* Valor)
{
    fMasterSource = Valor;
    if (!Valor) {
        CancelRange();
        return;
    }
    fw::dataset::TDataSet* maestro = Valor->DataSet();
    // With the master closed there are no values to read, so the source is kept and the present
    // range stays as it is.
    if (!maestro || !maestro->Active())
        return;
    // A link source works out the detail's range itself; the code below serves other data sources
    // and applies the master's current row once, at this assignment.
    if (auto* enlace = dynamic_cast<TZRBEnlaceDataSource*>(Valor)) {
        enlace->actualizarTableDetail(*this);
        return;
    }
    // A plain data source: the master's values of MasterFields, in order.
    QVariantList valores;
    for (const QString& nombre : fMasterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        valores << maestro->FieldByName(nombre.trimmed())->Value();
    if (!valores.isEmpty())
        AplicarRangoMaestro(valores);
}

// ---- Keys ----

QVariantList TZRBTable::ClaveActual() const
{
    // An empty list means there is no current row. The position is checked against the rows held
    // because it indexes them directly.
    if (!Active() || IsEmpty() || d->Pos < 0 || d->Pos >= d->Filas.size())
        return {};
    return TZRBTableInterno::ClaveDeFila(*this, d->Filas, d->Pos);
}

QStringList TZRBTable::ClaveActualTextos() const
{
    QStringList textos;
    const QVariantList clave = ClaveActual();
    // The i-th key value belongs to the column ColumnaPaginacion names at i, and that column's
    // kind chooses the text layout.
    for (int i = 0; i < clave.size(); ++i)
        textos << TextoClave(clave.at(i), d->Columnas.at(d->ColumnaPaginacion.at(i)).Kind);
    return textos;
}

// The first row at or after the key values, when its key begins with them.
// Not found, the rows held stay as they were.
static bool TZRBTableIrAClave(TZRBTable& T, const QVariantList& Valores, bool Exacta)
{
    return TZRBTableInterno::IrAClave(T, Valores, Exacta);
}

// Moves to the row at the key, or returns false with rows and cursor as before. Exacta asks for a
// row whose key begins with the values; without it the first row at or after them will do. DeClase
// says the values already have their columns' kinds, and Preparada may carry them ready for
// comparison.
bool TZRBTableInterno::IrAClave(TZRBTable& T, const QVariantList& Valores, bool Exacta, bool DeClase,
                                const TClaveBuscada* Preparada)
{
    TZRBTable::TPrivado& d = *T.d;
    if (!ModoCompleto(T)) {
        // The block at the key is read aside and taken only when it begins
        // with the key sought: the rows held are neither copied nor put back.
        if (!CargarDesde(T, Valores, true, Exacta, DeClase, Preparada))
            return false;
        T.TomarFilaDelCursor();
        return true;
    }
    // In complete mode the load works on the table's own rows, so rows, position and flags are
    // kept aside first. They go back as a set, since the position only has meaning with the rows
    // it indexes.
    const fw::dataset::TAlmacenFilas filas = d.Filas;
    const int pos = d.Pos;
    const bool inicio = d.Inicio, fin = d.Fin, completo = d.Completo;
    bool hay = CargarDesde(T, Valores, true);
    // The load above was not asked for an exact match, so the row it reached is compared here, by
    // the comparison that suits the form of the values.
    if (hay && Exacta)
        hay = DeClase ? MismaClaveDeClase(T, d.Filas, d.Pos, Valores, static_cast<int>(Valores.size()))
                      : MismaClave(T, d.Filas, d.Pos, Valores, static_cast<int>(Valores.size()));
    if (!hay) {
        d.Filas = filas;
        d.Pos = pos;
        d.Inicio = inicio;
        d.Fin = fin;
        d.Completo = completo;
        return false;
    }
    // The row read is under the cursor: the dataset takes it as current with
    // the events of a move (no further statement, no search for it again).
    T.TomarFilaDelCursor();
    return true;
}

bool TZRBTable::FindKey(const QVariantList& KeyValues)
{
    if (fEliminando || !Active())
        return false;
    // A pending edit is finished before anything is searched, while the cursor is still on the row
    // being edited.
    TerminarEdicionAlMover();
    TZRBTableInterno::ResolverOrden(*this);
    // Fewer values than key fields are accepted and search by the leading ones; only an excess is
    // an error.
    if (KeyValues.size() > d->CamposPaginacion.size())
        throw fw::dataset::TDataSetError(QStringLiteral("Índice de lista fuera de límites (")
                                         + QString::number(d->CamposPaginacion.size()) + QLatin1Char(')'));
    // The key is made into its columns' kinds once, for the search among the
    // rows held, the statement and the check of the row it reads; made
    // ready for the comparison with held rows once, for both searches.
    const QVariantList clave = TZRBTableInterno::ClaveDeClase(*this, KeyValues);
    // A converted list of another length can't stand for the key, so the values are then used as
    // the caller gave them and the prepared form is skipped.
    const bool deClase = clave.size() == KeyValues.size();
    const QVariantList& buscada = deClase ? clave : KeyValues;
    TClaveBuscada preparada;
    if (deClase)
        TZRBTableInterno::PrepararClave(*this, buscada, static_cast<int>(buscada.size()), preparada);
    // Rows held are searched first, which saves a statement. When a reload is pending they are
    // passed over and the key is read from the database.
    const int lugar = d->Recargar ? -1
                      : deClase   ? TZRBTableInterno::BuscarEnFilas(*this, buscada, preparada)
                                  : TZRBTableInterno::BuscarEnFilas(*this, buscada, false);
    if (lugar >= 0) {
        // The row found is reached through a bookmark made from its full key, even if the caller
        // gave only the leading values.
        GotoBookmark(TZRBTableInterno::MarcaDeClave(TZRBTableInterno::ClaveDeFila(*this, d->Filas, lugar)));
        return true;
    }
    return TZRBTableInterno::IrAClave(*this, buscada, true, deClase, deClase ? &preparada : nullptr);
}

void TZRBTable::FindNearest(const QVariantList& KeyValues)
{
    if (fEliminando || !Active())
        return;
    TerminarEdicionAlMover();
    TZRBTableInterno::ResolverOrden(*this);
    // No row at or after the key means that it lies beyond the end, and the nearest row is then
    // the last one.
    if (!TZRBTableIrAClave(*this, KeyValues, false))
        Last();
}

// ---- Locate and Lookup ----

namespace zrbTableRangos {

bool CoincideValor(const fw::dataset::TField& Campo, const QVariant& Valor, const QVariant& Buscado,
                   fw::dataset::TLocateOptions Opciones)
{
    // Null matches only null, in agreement with the IS NULL that CondicionCampos writes for the
    // same search in SQL.
    if (EsNulo(Buscado) || EsNulo(Valor))
        return EsNulo(Buscado) && EsNulo(Valor);
    const TColumnKind tipo = Campo.DataType();
    if (tipo == TColumnKind::Text || tipo == TColumnKind::Memo) {
        const QString a = Valor.toString(), b = Buscado.toString();
        // The server's collation compares texts without regard to case.
        return Opciones.PartialKey ? a.startsWith(b, Qt::CaseInsensitive) : a.compare(b, Qt::CaseInsensitive) == 0;
    }
    const QVariant b = TZRBTableInterno::ValorDeClase(Buscado, tipo);
    if (tipo == TColumnKind::DateTime || tipo == TColumnKind::Time)
        return Valor.toDateTime() == b.toDateTime();
    // The remaining kinds are compared as numbers, so an integer 5 matches a stored 5.0.
    return Valor.toDouble() == b.toDouble();
}

QString EscaparLike(QString Texto)
{
    // The backslash must be doubled first; done later, it would also double the ones placed before
    // % and _. The text 50%_a becomes 50\%\_a and is matched literally.
    Texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    Texto.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    Texto.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return Texto;
}

} // namespace zrbTableRangos

// Builds the SQL counterpart of CoincideValor, with one condition per field joined by AND. Fields
// A and B with 7 and null give (A = ?) AND (B IS NULL) and a single bound value.
TSentenciaTabla TZRBTableInterno::CondicionCampos(const TZRBTable& T, const QList<fw::dataset::TField*>& Campos,
                                                  const QVariantList& Valores, fw::dataset::TLocateOptions Opciones)
{
    TSentenciaTabla c;
    QStringList partes;
    for (int i = 0; i < Campos.size(); ++i) {
        const fw::dataset::TField* campo = Campos.at(i);
        const QVariant v = Valores.value(i);
        // A comparison with NULL by "=" is never true in SQL, hence the separate form. It has no
        // question mark, so no value is added; a value lacking in the list is treated the same
        // way.
        if (EsNulo(v)) {
            partes << QStringLiteral("(") + campo->FieldName() + QStringLiteral(" IS NULL)");
        } else if (Opciones.PartialKey
                   && (campo->DataType() == TColumnKind::Text || campo->DataType() == TColumnKind::Memo)) {
            partes << QStringLiteral("(") + campo->FieldName() + QStringLiteral(" LIKE ? ESCAPE '\\')");
            // The closing % is added after escaping, so it is the one wildcard in the pattern and
            // stands for whatever follows the prefix.
            c.Valores << EscaparLike(v.toString()) + QLatin1Char('%');
        } else {
            partes << QStringLiteral("(") + campo->FieldName() + QStringLiteral(" = ?)");
            c.Valores << ValorDeClase(v, campo->DataType());
        }
    }
    Q_UNUSED(T);
    c.Sql = partes.join(QStringLiteral(" AND "));
    return c;
}

bool TZRBTable::Locate(const QString& KeyFields, const QVariant& KeyValues, fw::dataset::TLocateOptions Options)
{
    if (fEliminando || !Active())
        return false;
    TerminarEdicionAlMover();
    TZRBTableInterno::ResolverOrden(*this);
    const QStringList nombres = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One field takes its value alone or as a list of one (a position read
    // by field list holds one value per field, whatever their number).
    const bool listaDeUno =
        nombres.size() == 1 && KeyValues.typeId() == QMetaType::QVariantList && KeyValues.toList().size() == 1;
    const QVariantList valores = nombres.size() > 1 || listaDeUno ? KeyValues.toList() : QVariantList{KeyValues};
    // When the fields are written exactly as the table's order, the key search does the work.
    // Other spelling, spacing or order of the names goes on to the general search below.
    if (KeyFields == d->CamposOrden.join(QLatin1Char(';')))
        return FindKey(valores);

    // Field names come from the table's own fields, never from the caller's
    // text, before they reach SQL.
    QList<fw::dataset::TField*> campos;
    for (const QString& nombre : nombres)
        campos << FieldByName(nombre.trimmed());
    // A match among the rows held needs no search statement; they are tried from the first one,
    // and each row is dropped at its first field that differs.
    if (!d->Recargar) {
        for (int f = 0; f < d->Filas.size(); ++f) {
            bool coincide = true;
            for (int i = 0; i < campos.size() && coincide; ++i)
                coincide = CoincideValor(*campos.at(i), d->Filas.Valor(f, campos.at(i)->Index()), valores.value(i),
                                         Options);
            if (coincide) {
                GotoBookmark(TZRBTableInterno::MarcaDeClave(TZRBTableInterno::ClaveDeFila(*this, d->Filas, f)));
                return true;
            }
        }
    }
    // The search now goes to the database in two steps: one statement finds a matching row, and
    // its full key then loads the block around it. If nothing matches, the cursor has not moved.
    const TSentenciaTabla c = TZRBTableInterno::CondicionCampos(*this, campos, valores, Options);
    const fw::dataset::TAlmacenFilas filas =
        TZRBTableInterno::Leer(*this, TZRBTableInterno::Seleccion(*this, c.Sql, c.Valores, true, 1));
    if (filas.isEmpty())
        return false;
    return TZRBTableIrAClave(*this, TZRBTableInterno::ClaveDeFila(*this, filas, 0), true);
}

// Answers from the rows held or from a row read aside, leaving the cursor and any edit alone. When
// no row matches, the result is an invalid QVariant.
QVariant TZRBTable::Lookup(const QString& KeyFields, const QVariant& KeyValues, const QString& ResultFields)
{
    if (!Active())
        return QVariant();
    const QStringList nombres = KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QVariantList valores = nombres.size() > 1 ? KeyValues.toList() : QVariantList{KeyValues};
    QList<fw::dataset::TField*> campos, resultado;
    for (const QString& nombre : nombres)
        campos << FieldByName(nombre.trimmed());
    for (const QString& nombre : ResultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        resultado << FieldByName(nombre.trimmed());
    // One result field gives its bare value; several give a list in the order of ResultFields.
    auto respuesta = [&](const TFila& fila) -> QVariant {
        if (resultado.size() == 1)
            return fila.value(resultado.first()->Index());
        QVariantList lista;
        for (const fw::dataset::TField* campo : resultado)
            lista << fila.value(campo->Index());
        return lista;
    };
    for (int f = 0; f < d->Filas.size(); ++f) {
        bool coincide = true;
        for (int i = 0; i < campos.size() && coincide; ++i)
            coincide = CoincideValor(*campos.at(i), d->Filas.Valor(f, campos.at(i)->Index()), valores.value(i), {});
        if (coincide)
            return respuesta(d->Filas.Fila(f));
    }
    const TSentenciaTabla c = TZRBTableInterno::CondicionCampos(*this, campos, valores, {});
    const fw::dataset::TAlmacenFilas filas =
        TZRBTableInterno::Leer(*this, TZRBTableInterno::Seleccion(*this, c.Sql, c.Valores, true, 1));
    return filas.isEmpty() ? QVariant() : respuesta(filas.Fila(0));
}

// ---- Bookmarks as text ----

QString TZRBTable::BookMark() const
{
    // Each value is closed by a line break, the last one too: a key of 7 and AB gives TZRBTable,
    // 7, break, AB, break. Without a current row only the prefix remains, which SetBookMark
    // ignores.
    QString texto = QStringLiteral("TZRBTable");
    for (const QString& valor : ClaveActualTextos())
        texto += valor + QStringLiteral("\r\n");
    return texto;
}

void TZRBTable::SetBookMark(const QString& Valor)
{
    if (!Active())
        return;
    if (!Valor.startsWith(QLatin1String("TZRBTable")))
        return; // the dataset's own bookmarks are not texts here
    // Nine is the length of the prefix. The break that closes the last value leaves an empty piece
    // after the split, and just that one is removed, so that a null last key value keeps its
    // place.
    QStringList lineas = Valor.mid(9).split(QStringLiteral("\r\n"));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    if (lineas.isEmpty())
        return;
    QVariantList valores;
    for (const QString& l : lineas)
        valores << l;
    // The values are still texts here; FindKey turns them into their columns' kinds. If the row no
    // longer exists, the table stays where it was.
    FindKey(valores);
}
