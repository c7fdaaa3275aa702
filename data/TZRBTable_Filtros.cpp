// The keyed table's filters. The SQL ones (Filter, FiltroWHERE,
// FiltroUsuario, with the range) become the WHERE condition of every
// statement; the form's OnFilterRecord and FiltroCalculado judge the rows
// fetched. Paging by key keeps working with both: a row refused on the
// client is skipped and the next block read when the window runs out.
#include "data/TZRBTable_Interno.h"

#include "platform/dataset/ValoresCampo.h"

#include <QDateTime>

using fw::db::TColumnKind;

QString TZRBTable::CalculaRangoFiltro() const
{
    QString w;
    QString separador;
    if (!fRange.isEmpty()) {
        w += QStringLiteral("(") + fRange + QLatin1Char(')');
        separador = QStringLiteral(" AND ");
    }
    if (Filtered()) {
        if (!Filter().isEmpty()) {
            w += separador + QStringLiteral("(") + Filter() + QLatin1Char(')');
            separador = QStringLiteral(" AND ");
        }
        if (!fFiltroWHERE.isEmpty()) {
            w += separador + QStringLiteral("(") + fFiltroWHERE + QLatin1Char(')');
            separador = QStringLiteral("AND");
        }
        if (!fFiltroUsuario.isEmpty())
            w += separador + QStringLiteral("(") + fFiltroUsuario + QLatin1Char(')');
    }
    return w;
}

void TZRBTable::SetFilter(const QString& Texto)
{
    TDataSet::SetFilter(Texto);
    if (Texto.isEmpty())
        fFiltroUsuario.clear();
    if (Filtered())
        TZRBTableInterno::ReabrirSiAbierta(*this);
}

void TZRBTable::SetFiltered(bool Valor)
{
    if (Valor == Filtered())
        return;
    d->Recargar = true;
    TZRBTableInterno::InstalarGanchos(*this);
    TDataSet::SetFiltered(Valor); // goes to the first row, read again
}

void TZRBTable::SetFiltroWHERE(const QString& Valor)
{
    fFiltroWHERE = Valor;
    if (Filtered())
        TZRBTableInterno::ReabrirSiAbierta(*this);
}

void TZRBTable::SetFiltroUsuario(const QString& Valor)
{
    fFiltroUsuario = Valor;
    if (Filtered())
        TZRBTableInterno::ReabrirSiAbierta(*this);
}

namespace zrbTableFiltros {

// Long enough for any honest condition on a large table; a statement the
// user's text keeps running past it is a runaway.
int& TiempoLimiteFiltroUsuarioMs()
{
    static int milisegundos = 30000;
    return milisegundos;
}

} // namespace zrbTableFiltros

int TZRBTable::TiempoLimiteFiltroUsuario()
{
    return zrbTableFiltros::TiempoLimiteFiltroUsuarioMs();
}

void TZRBTable::SetTiempoLimiteFiltroUsuario(int Milisegundos)
{
    zrbTableFiltros::TiempoLimiteFiltroUsuarioMs() = qMax(0, Milisegundos);
}

int TZRBTableInterno::TiempoLimite(const TZRBTable& T)
{
    return T.Filtered() && !T.fFiltroUsuario.trimmed().isEmpty() ? TZRBTable::TiempoLimiteFiltroUsuario() : 0;
}

void TZRBTable::SetFiltroCalculado(const QString& Valor)
{
    fFiltroCalculado = Valor;
    TZRBTableInterno::InstalarGanchos(*this);
    if (Filtered())
        TZRBTableInterno::ReabrirSiAbierta(*this);
}

void TZRBTable::SetOnFilterRecord(std::function<void(fw::dataset::TDataSet&, bool&)> Manejador)
{
    d->FiltroFormulario = std::move(Manejador);
    OnFilterRecord = nullptr;
    TZRBTableInterno::InstalarGanchos(*this);
    if (Filtered())
        TZRBTableInterno::ReabrirSiAbierta(*this);
}

bool TZRBTableInterno::FiltroEnCliente(const TZRBTable& T)
{
    return T.d->FiltroFormulario || !T.fFiltroCalculado.isEmpty();
}

// The dataset's per-row filter is the table's hook whenever the form has a
// handler or FiltroCalculado holds terms; a handler the form put straight
// into OnFilterRecord is taken over. The new-record and after-delete events
// are the table's hooks around the form's handlers in the same way.
void TZRBTableInterno::InstalarGanchos(TZRBTable& T)
{
    if (T.OnFilterRecord && !T.OnFilterRecord.target<TGanchoFiltroTabla>())
        T.d->FiltroFormulario = T.OnFilterRecord;
    if (FiltroEnCliente(T))
        T.OnFilterRecord = TGanchoFiltroTabla{&T};
    else
        T.OnFilterRecord = nullptr;
    if (!T.OnNewRecord.target<TGanchoNuevoRegistroTabla>()) {
        T.d->OldOnNewRecord = T.OnNewRecord;
        T.OnNewRecord = TGanchoNuevoRegistroTabla{&T};
    }
    if (!T.AfterDelete.target<TGanchoTrasBorrarTabla>()) {
        T.d->OldAfterDelete = T.AfterDelete;
        T.AfterDelete = TGanchoTrasBorrarTabla{&T};
    }
}

void TGanchoFiltroTabla::operator()(fw::dataset::TDataSet&, bool& Accept) const
{
    TZRBTableInterno::Filtrar(*Tabla, Accept);
}

void TZRBTableInterno::Filtrar(TZRBTable& T, bool& Accept)
{
    Accept = true;
    if (T.d->FiltroFormulario)
        T.d->FiltroFormulario(T, Accept);
    if (Accept && !T.fFiltroCalculado.isEmpty())
        Accept = T.CumpleFiltroCalculado();
}

namespace zrbTableFiltros {

template <typename V> bool CompararFiltro(const V& Campo, const QString& Op, const V& Valor, bool& Resultado)
{
    if (Op == QLatin1String(">="))
        Resultado = Campo >= Valor;
    else if (Op == QLatin1String("<="))
        Resultado = Campo <= Valor;
    else if (Op == QLatin1String(">"))
        Resultado = Campo > Valor;
    else if (Op == QLatin1String("<"))
        Resultado = Campo < Valor;
    else if (Op == QLatin1String("="))
        Resultado = Campo == Valor;
    else if (Op == QLatin1String("<>"))
        Resultado = Campo != Valor;
    else
        return false;
    return true;
}

} // namespace zrbTableFiltros

// Terms "Field op value" joined by " AND " (all must hold) or else by
// " OR " (one must). The field is on the left, the value word on the right.
bool TZRBTable::CumpleFiltroCalculado()
{
    using zrbTableFiltros::CompararFiltro;
    const bool todos = fFiltroCalculado.contains(QStringLiteral(" AND "));
    const QStringList terminos = fFiltroCalculado.split(todos ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    bool accept = true;
    for (const QString& termino : terminos) {
        const QStringList palabras = termino.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const fw::dataset::TField* campo = FieldByName(palabras.value(0));
        const QString op = palabras.value(1);
        const QString valor = palabras.value(2);
        QString sinComillas = valor;
        sinComillas.remove(QLatin1Char('\''));
        switch (campo->DataType()) {
        case TColumnKind::Text: {
            QString texto = campo->AsString();
            texto.replace(QLatin1Char('\''), QStringLiteral("''"));
            CompararFiltro(QStringLiteral("'") + texto + QLatin1Char('\''), op, valor, accept);
            break;
        }
        case TColumnKind::DateTime:
        case TColumnKind::Time: {
            QDateTime fecha;
            if (!fw::dataset::LeerFechaHora(sinComillas, fecha))
                throw fw::dataset::TDataSetError(QStringLiteral("'") + sinComillas
                                                 + QStringLiteral("' no es una fecha y hora válida"));
            CompararFiltro(campo->AsDateTime(), op, fecha, accept);
            break;
        }
        case TColumnKind::Integer:
        case TColumnKind::SmallInt: {
            bool ok = false;
            const int n = sinComillas.toInt(&ok);
            CompararFiltro(campo->AsInteger(), op, ok ? n : 0, accept);
            break;
        }
        case TColumnKind::Float:
        case TColumnKind::Decimal: {
            long double x = 0;
            if (!fw::dataset::LeerNumero(sinComillas, x))
                x = 0;
            CompararFiltro(campo->AsFloat(), op, x, accept);
            break;
        }
        default:
            break; // other kinds leave the verdict as it was
        }
        if (todos ? !accept : accept)
            break;
    }
    return accept;
}
