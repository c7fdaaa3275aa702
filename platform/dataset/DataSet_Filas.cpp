// Rows: the filter, searches, the rows around the current one, and the
// default record access over the memory rows.
#include "platform/dataset/DataSet.h"

namespace fw::dataset {

namespace {

bool EsCampoDeTextoFilas(fw::db::TColumnKind Tipo)
{
    return Tipo == fw::db::TColumnKind::Text || Tipo == fw::db::TColumnKind::Memo
           || Tipo == fw::db::TColumnKind::Unknown;
}

// Whether a field's value in the row being looked at matches a searched
// value: texts as texts (with the options), the rest by the field's own
// reading of the value's type.
bool CoincideCampoFilas(const TField& Campo, const QVariant& Buscado, TLocateOptions Opciones)
{
    const bool nuloBuscado = !Buscado.isValid() || Buscado.isNull();
    // Null matches only null; past this point both sides hold a value.
    if (nuloBuscado || Campo.IsNull())
        return nuloBuscado && Campo.IsNull();
    const Qt::CaseSensitivity caso = Opciones.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto tipoBuscado = static_cast<QMetaType::Type>(Buscado.typeId());
    // A text searched in a field of another kind is compared as text: "12" in an integer field,
    // with PartialKey, also finds 125.
    if (EsCampoDeTextoFilas(Campo.DataType()) || tipoBuscado == QMetaType::QString) {
        const QString texto = Campo.AsString();
        const QString buscado =
            tipoBuscado == QMetaType::QString ? Buscado.toString() : TField::TextoDeValor(Buscado, Campo.DataType());
        return Opciones.PartialKey ? texto.startsWith(buscado, caso) : texto.compare(buscado, caso) == 0;
    }
    switch (tipoBuscado) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        // A date stands for its midnight and a time for that time on 30 December 1899, so
        // searching 5 March finds 5 March 00:00 but not 5 March 14:30.
        return Campo.AsDateTime()
               == (tipoBuscado == QMetaType::QDateTime ? Buscado.toDateTime()
                   : tipoBuscado == QMetaType::QDate   ? Buscado.toDate().startOfDay()
                                                       : QDateTime(QDate(1899, 12, 30), Buscado.toTime()));
    case QMetaType::Bool:
        return Campo.AsBoolean() == Buscado.toBool();
    default:
        return static_cast<double>(Campo.AsFloat()) == Buscado.toDouble();
    }
}

} // namespace

bool TDataSet::FilaAceptada()
{
    if (!filtered_ || !OnFilterRecord)
        return true;
    // The handler sees a copy of the stored row with its calculated fields worked out. fila is
    // declared before temporal, which is given its address, so that it outlives it.
    TFila fila = InternalGetRow();
    CalcularCampos(fila);
    TEstadoTemporal temporal(*this, TDataSetState::dsFilter, &fila);
    bool aceptar = true;
    OnFilterRecord(*this, aceptar);
    return aceptar;
}

void TDataSet::TrasCambioFiltro()
{
    if (Active())
        First();
}

void TDataSet::SetFiltered(bool Valor)
{
    if (Valor == filtered_)
        return;
    // The edit is posted or cancelled under the old filter setting; if that throws, filtered_
    // keeps its old value.
    if (Active())
        CheckBrowseMode();
    filtered_ = Valor;
    TrasCambioFiltro();
}

void TDataSet::SetFilter(const QString& Texto)
{
    filter_ = Texto;
}

// Moves the real cursor from the first row on and calls Visitar for each row the filter accepts,
// until it returns false. During a visit InternalGetBookmark gives the visited row, which Locate
// and InternalRecNo rely on; Visitar must not move the cursor, or the walk goes on from the wrong
// row.
void TDataSet::RecorrerFilas(const std::function<bool()>& Visitar)
{
    if (!Active())
        return;
    const bool habiaFila = tieneFila_;
    const TBookmark vuelta = habiaFila ? InternalGetBookmark() : TBookmark();
    // The destructor puts the cursor back however the walk ends: last row, early stop or an
    // exception from a handler.
    struct TVuelta {
        TDataSet& ds;
        bool habia;
        const TBookmark& marca;
        ~TVuelta()
        {
            if (habia)
                ds.InternalGotoBookmark(marca);
        }
    } restaurar{*this, habiaFila, vuelta};
    for (bool hay = InternalFirst(); hay; hay = InternalNext()) {
        TFila fila = InternalGetRow();
        CalcularCampos(fila);
        bool aceptar = true;
        if (filtered_ && OnFilterRecord) {
            // The enclosing braces end the dsFilter state before the visit, so Visitar does not
            // run as if it were the filter handler.
            TEstadoTemporal filtro(*this, TDataSetState::dsFilter, &fila);
            OnFilterRecord(*this, aceptar);
        }
        if (!aceptar)
            continue;
        TEstadoTemporal visita(*this, std::nullopt, &fila);
        if (!Visitar())
            break;
    }
}

bool TDataSet::CoincideFila(const QList<TField*>& Campos, const QVariantList& Valores, TLocateOptions Opciones) const
{
    // A field with no value in the list is searched as null: two fields with the single value 7
    // match only rows whose first field is 7 and whose second is null.
    for (int i = 0; i < Campos.size(); ++i)
        if (!CoincideCampoFilas(*Campos.at(i), i < Valores.size() ? Valores.at(i) : QVariant(), Opciones))
            return false;
    return true;
}

bool TDataSet::Locate(const QString& KeyFields, const QVariant& KeyValues, TLocateOptions Options)
{
    if (!Active())
        return false;
    TerminarEdicionAlMover();
    const QList<TField*> campos = CamposDeLista(KeyFields);
    // With one field KeyValues is taken whole, even if it is a list; with several it must convert
    // to a list in field order.
    const QVariantList valores = campos.size() > 1 ? KeyValues.toList() : QVariantList{KeyValues};
    TBookmark encontrada;
    RecorrerFilas([&] {
        if (!CoincideFila(campos, valores, Options))
            return true;
        encontrada = InternalGetBookmark();
        return false;
    });
    if (!encontrada.IsValid())
        return false;
    GotoBookmark(encontrada);
    return true;
}

// Unlike Locate, this neither ends a pending edit nor moves to the row found. The walk reads rows
// through InternalGetRow, not edicion_, so values typed but not posted are not seen. One result
// field gives its plain value, several a list, and no match an invalid QVariant.
QVariant TDataSet::Lookup(const QString& KeyFields, const QVariant& KeyValues, const QString& ResultFields)
{
    if (!Active())
        return QVariant();
    const QList<TField*> campos = CamposDeLista(KeyFields);
    const QList<TField*> resultado = CamposDeLista(ResultFields);
    const QVariantList valores = campos.size() > 1 ? KeyValues.toList() : QVariantList{KeyValues};
    QVariant respuesta;
    RecorrerFilas([&] {
        if (!CoincideFila(campos, valores, {}))
            return true;
        if (resultado.size() == 1) {
            respuesta = resultado.first()->Value();
        } else {
            QVariantList lista;
            for (const TField* campo : resultado)
                lista << campo->Value();
            respuesta = lista;
        }
        return false;
    });
    return respuesta;
}

TVentanaFilas TDataSet::FilasAlrededor(int Antes, int Despues)
{
    TVentanaFilas ventana;
    if (!Active())
        return ventana;
    const bool insertando = state_ == TDataSetState::dsInsert;
    // The row under the cursor with its calculated fields, with room for
    // them from the start so that working them out does not copy the row.
    const auto filaCalculada = [this] {
        TFila fila;
        fila.reserve(campos_.size());
        InternalLoadRow(fila);
        CalcularCampos(fila);
        return fila;
    };
    // Back to Marca after Movidas moves the other way (forwards when
    // Adelante). Without a filter each move was one row: as many moves back
    // reach it, cheaper than finding the row by its bookmark; the row
    // reached is checked, and anything else goes by the bookmark.
    const auto volver = [this](const TBookmark& Marca, int Movidas, bool Adelante) {
        if (!(filtered_ && OnFilterRecord)) {
            int i = 0;
            while (i < Movidas && (Adelante ? InternalNext() : InternalPrior()))
                ++i;
            if (i == Movidas && InternalGetBookmark() == Marca)
                return;
        }
        InternalGotoBookmark(Marca);
    };
    if (tieneFila_) {
        const TBookmark vuelta = InternalGetBookmark();
        int movidas = 0;
        // Prepending while walking backwards keeps dataset order. On the fifth row with Antes 3,
        // rows 4, 3, 2 end up as 2, 3, 4 and Actual becomes 3; on the second row only one move
        // succeeds and Actual is 1.
        for (; movidas < Antes && MoverUno(false); ++movidas) {
            ventana.Filas.prepend(filaCalculada());
            ventana.Marcas.prepend(InternalGetBookmark());
        }
        volver(vuelta, movidas, true);
        ventana.Actual = static_cast<int>(ventana.Filas.size());
        ventana.Filas.append(state_ == TDataSetState::dsEdit ? edicion_ : FilaActual());
        ventana.Marcas.append(vuelta);
        movidas = 0;
        for (; movidas < Despues && MoverUno(true); ++movidas) {
            ventana.Filas.append(filaCalculada());
            ventana.Marcas.append(InternalGetBookmark());
        }
        volver(vuelta, movidas, false);
    }
    if (insertando) {
        // The new row stands before the row that was current, or at the end.
        int lugar = anexando_ || !tieneFila_ ? static_cast<int>(ventana.Filas.size()) : ventana.Actual;
        // If the current row is at index 3, an Insert takes index 3 and pushes it to 4. The empty
        // bookmark stands for a row not stored yet and keeps Marcas as long as Filas.
        ventana.Filas.insert(lugar, edicion_);
        ventana.Marcas.insert(lugar, TBookmark());
        ventana.Actual = lugar;
    }
    return ventana;
}

QString TDataSet::TextoEnFila(const TFila& Fila, const TField* Campo, bool ParaMostrar)
{
    if (!Campo)
        return QString();
    TFila copia = Fila;
    TEstadoTemporal lectura(*this, std::nullopt, &copia);
    return ParaMostrar ? Campo->DisplayText() : Campo->Text();
}

// Runs Leer with the dataset reading from a copy of Fila, so fields read inside it give that row's
// values without moving the cursor.
QVariant TDataSet::LeerEnFila(const TFila& Fila, const std::function<QVariant()>& Leer)
{
    if (!Leer)
        return QVariant();
    TFila copia = Fila;
    TEstadoTemporal lectura(*this, std::nullopt, &copia);
    return Leer();
}

// The default record access: the memory rows.

bool TDataSet::InternalFirst()
{
    cursor_ = filas_.isEmpty() ? -1 : 0;
    return cursor_ >= 0;
}

bool TDataSet::InternalLast()
{
    cursor_ = static_cast<int>(filas_.size()) - 1;
    return cursor_ >= 0;
}

bool TDataSet::InternalNext()
{
    if (cursor_ + 1 >= filas_.size())
        return false;
    ++cursor_;
    return true;
}

bool TDataSet::InternalPrior()
{
    if (cursor_ <= 0)
        return false;
    --cursor_;
    return true;
}

TFila TDataSet::InternalGetRow() const
{
    return cursor_ >= 0 && cursor_ < filas_.size() ? filas_.at(cursor_) : TFila();
}

void TDataSet::InternalLoadRow(TFila& Fila) const
{
    Fila = InternalGetRow();
}

TBookmark TDataSet::InternalGetBookmark() const
{
    TBookmark marca;
    // The bookmark is the row's id, not its position, so it still finds the row after others are
    // inserted or deleted around it.
    if (cursor_ >= 0 && cursor_ < idsFilas_.size())
        marca.Fila = idsFilas_.at(cursor_);
    return marca;
}

bool TDataSet::InternalBookmarkValid(const TBookmark& Marca) const
{
    return Marca.Fila >= 0 && idsFilas_.contains(Marca.Fila);
}

bool TDataSet::InternalGotoBookmark(const TBookmark& Marca)
{
    const int lugar = Marca.Fila >= 0 ? static_cast<int>(idsFilas_.indexOf(Marca.Fila)) : -1;
    if (lugar < 0)
        return false;
    cursor_ = lugar;
    return true;
}

int TDataSet::InternalRecordCount() const
{
    if (!filtered_ || !OnFilterRecord)
        return static_cast<int>(filas_.size());
    int cuenta = 0;
    // Under a filter every call walks all the rows and runs the handler on each. The const_cast is
    // there because the walk moves the cursor before putting it back.
    const_cast<TDataSet*>(this)->RecorrerFilas([&] {
        ++cuenta;
        return true;
    });
    return cuenta;
}

int TDataSet::InternalRecNo() const
{
    if (cursor_ < 0)
        return 0;
    if (!filtered_ || !OnFilterRecord)
        return cursor_ + 1;
    // The id is taken before the walk, which moves cursor_. If the filter accepts rows 2, 4 and 5
    // and the cursor is on 4, the walk counts 2, then 4, and stops with the number 2.
    const int id = idsFilas_.value(cursor_, -1);
    int numero = 0;
    auto* yo = const_cast<TDataSet*>(this);
    yo->RecorrerFilas([&] {
        ++numero;
        return yo->InternalGetBookmark().Fila != id;
    });
    return numero;
}

void TDataSet::InternalPost(const TDatosPost& Datos)
{
    if (!Datos.Insertando) {
        if (cursor_ >= 0 && cursor_ < filas_.size())
            filas_[cursor_] = Datos.Valores;
        return;
    }
    int lugar = static_cast<int>(filas_.size());
    if (!Datos.Anexando && Datos.Antes.Fila >= 0) {
        // With ids 7, 8, 9 and Antes on 8, lugar is 1 and the order becomes 7, new, 8, 9. If the
        // bookmarked row is gone, the new one goes at the end.
        const int antes = static_cast<int>(idsFilas_.indexOf(Datos.Antes.Fila));
        if (antes >= 0)
            lugar = antes;
    }
    // filas_ and idsFilas_ run in parallel: a row and its id must go in at the same index, or
    // bookmarks would lead to other rows.
    filas_.insert(lugar, Datos.Valores);
    idsFilas_.insert(lugar, siguienteId_++);
    cursor_ = lugar;
}

bool TDataSet::InternalDelete()
{
    if (cursor_ < 0 || cursor_ >= filas_.size())
        return !filas_.isEmpty();
    filas_.removeAt(cursor_);
    idsFilas_.removeAt(cursor_);
    // The cursor keeps its index, which now holds the following row. Deleting index 3 of four rows
    // steps back to 2; deleting the only row leaves -1 and returns false.
    if (cursor_ >= filas_.size())
        cursor_ = static_cast<int>(filas_.size()) - 1;
    return cursor_ >= 0;
}

} // namespace fw::dataset
