#include "platform/dataset/DataSet.h"

namespace fw::dataset {

TDataSet::TDataSet(QObject* Owner) : QObject(Owner) {}

TDataSet::~TDataSet()
{
    LiberarCampos();
}

void TDataSet::SetActive(bool Valor)
{
    if (Valor)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    try {
        InternalOpen();
    } catch (...) {
        filas_.clear();
        LiberarCampos();
        actual_ = -1;
        eof_ = bof_ = true;
        throw;
    }
    actual_ = filas_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = filas_.isEmpty();
    SetState(TDataSetState::dsBrowse);
    if (AfterOpen)
        AfterOpen(*this);
    if (!filas_.isEmpty() && AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    InternalClose();
    filas_.clear();
    LiberarCampos();
    actual_ = -1;
    eof_ = bof_ = true;
    SetState(TDataSetState::dsInactive);
    if (AfterClose)
        AfterClose(*this);
    AnunciarCambioDatos();
}

void TDataSet::InternalRefresh()
{
    InternalClose();
    InternalOpen();
}

void TDataSet::Refresh()
{
    if (!Active())
        return;
    if (BeforeRefresh)
        BeforeRefresh(*this);
    const int posicion = actual_;
    InternalRefresh();
    if (filas_.isEmpty()) {
        actual_ = -1;
        eof_ = bof_ = true;
    } else {
        actual_ = qBound(0, posicion, static_cast<int>(filas_.size()) - 1);
        bof_ = eof_ = false;
    }
    if (AfterRefresh)
        AfterRefresh(*this);
    AnunciarCambioDatos();
}

void TDataSet::IrAFila(int Fila)
{
    if (BeforeScroll)
        BeforeScroll(*this);
    actual_ = Fila;
    if (AfterScroll)
        AfterScroll(*this);
    AnunciarCambioDatos();
}

void TDataSet::First()
{
    if (!Active())
        return;
    bof_ = true;
    eof_ = filas_.isEmpty();
    IrAFila(filas_.isEmpty() ? -1 : 0);
}

void TDataSet::Last()
{
    if (!Active())
        return;
    eof_ = true;
    bof_ = filas_.isEmpty();
    IrAFila(static_cast<int>(filas_.size()) - 1);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int Distancia)
{
    if (!Active() || Distancia == 0 || (Distancia > 0 && eof_) || (Distancia < 0 && bof_))
        return 0;
    eof_ = bof_ = false;
    const int ultima = static_cast<int>(filas_.size()) - 1;
    int destino = actual_ + Distancia;
    if (destino > ultima) {
        destino = ultima;
        eof_ = true;
    } else if (destino < 0) {
        destino = filas_.isEmpty() ? -1 : 0;
        bof_ = true;
    }
    const int movidas = filas_.isEmpty() ? 0 : destino - actual_;
    IrAFila(destino);
    return movidas;
}

void TDataSet::SetRecNo(int Valor)
{
    if (!Active() || filas_.isEmpty())
        return;
    const int destino = qBound(0, Valor - 1, static_cast<int>(filas_.size()) - 1);
    eof_ = bof_ = false;
    IrAFila(destino);
}

TField* TDataSet::FindField(const QString& Nombre) const
{
    for (TField* f : campos_)
        if (f->FieldName().compare(Nombre, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& Nombre) const
{
    if (TField* f = FindField(Nombre))
        return f;
    const QString prefijo = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
    throw TDataSetError(prefijo + QStringLiteral("No se encuentra el campo '") + Nombre + QStringLiteral("'"));
}

QStringList TDataSet::FieldNames() const
{
    QStringList nombres;
    for (const TField* f : campos_)
        nombres << f->FieldName();
    return nombres;
}

TBookmark TDataSet::GetBookmark() const
{
    return TBookmark{Active() ? actual_ : -1};
}

bool TDataSet::BookmarkValid(const TBookmark& Marca) const
{
    return Active() && Marca.Fila >= 0 && Marca.Fila < filas_.size();
}

void TDataSet::GotoBookmark(const TBookmark& Marca)
{
    if (!BookmarkValid(Marca))
        throw TDataSetError(QStringLiteral("Registro no encontrado"));
    eof_ = bof_ = false;
    IrAFila(Marca.Fila);
}

void TDataSet::DisableControls()
{
    ++controlesDesactivados_;
}

void TDataSet::EnableControls()
{
    if (controlesDesactivados_ == 0)
        return;
    if (--controlesDesactivados_ == 0)
        emit DataChanged();
}

QVariant TDataSet::ValorCampo(int Indice) const
{
    if (actual_ < 0 || actual_ >= filas_.size())
        return QVariant();
    const TFila& fila = filas_.at(actual_);
    return Indice >= 0 && Indice < fila.size() ? fila.at(Indice) : QVariant();
}

void TDataSet::DefinirCampos(const QList<TFieldDef>& Definiciones)
{
    if (Definiciones == definiciones_ && campos_.size() == Definiciones.size())
        return;
    LiberarCampos();
    definiciones_ = Definiciones;
    for (int i = 0; i < Definiciones.size(); ++i) {
        const TFieldDef& d = Definiciones.at(i);
        campos_.append(new TField(this, i, d.Name, d.DataType, d.Size));
    }
}

void TDataSet::AsignarFilas(QList<TFila> Filas)
{
    filas_ = std::move(Filas);
}

void TDataSet::SetState(TDataSetState Valor)
{
    if (state_ == Valor)
        return;
    state_ = Valor;
    if (!ControlsDisabled())
        emit StateChanged();
}

void TDataSet::AnunciarCambioDatos()
{
    if (!ControlsDisabled())
        emit DataChanged();
}

void TDataSet::LiberarCampos()
{
    qDeleteAll(campos_);
    campos_.clear();
    definiciones_.clear();
}

} // namespace fw::dataset
