#pragma once
// "Responsabilidad Documental": who registered a record last and when, who
// performed it and who approved it (operators of OPERARIO), kept in one
// RESPDOC row per record (NombreTabla, ClaveTabla: the key values joined by
// "|"; a row stored with a final "|" is found too). CONFRESP says, per
// table, which of the six items are asked for ("RegistradoPor",
// "FechaRegistro", "RealizadoPor", "FechaRealizacion", "AprobadoPor",
// "FechaAprobacion", one a line) and, after "RealizadoPor:" or
// "AprobadoPor:", the operators authorised for that role ("3,7").
//
// TfGENEINIC::VisualizarResponsabilidadDocumental makes the dialog for the
// current record (Ctrl+R, and after the post of a record that has no row
// yet). Its creation writes the registration at once; it is shown only
// when something besides the registration is asked for. The dialog opens
// again where it was last closed during the run.
#include "common/dialogs/TDialogoComun.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QToolButton;
class TZRBTable;

class TfGENERESP : public TDialogoModal<TfGENERESP> {
    Q_OBJECT
public:
    TfGENERESP(const QString& NombreTabla, const QString& ClaveTabla, QWidget* Parent = nullptr);
    ~TfGENERESP() override;

    // ---- Components ----
    TZRBTable* Table1 = nullptr; // RESPDOC
    TZRBTable* Operario = nullptr; // OPERARIO
    QWidget* PanelRegistradoPor = nullptr;
    QWidget* PanelRealizadoPor = nullptr;
    QWidget* PanelAprobadoPor = nullptr;
    QLineEdit* RegistradoPor = nullptr; // the operator's name
    QLineEdit* FechaRegistro = nullptr;
    QLineEdit* RealizadoPor = nullptr;
    QLineEdit* FechaRealizacion = nullptr;
    QLineEdit* AprobadoPor = nullptr;
    QLineEdit* FechaAprobacion = nullptr;
    QToolButton* pbAsignar_RealizadoPor = nullptr;
    QToolButton* pbCancelar_RealizadoPor = nullptr;
    QToolButton* pbAsignar_AprobadoPor = nullptr;
    QToolButton* pbCancelar_AprobadoPor = nullptr;
    QPushButton* pbGrabar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // ---- State ----
    QString NombreTabla; // without owner
    QString ClaveTabla;
    QStringList ListaCamposSolicitados;
    QString OperariosPorDefectoRealizadoPor;
    QString OperariosPorDefectoAprobadoPor;
    bool MostrarResponsabilidadDocumental = false;
    // The names of the operators of the row (Table1CalcFields).
    QString NombreRealizadoPor, NombreAprobadoPor, NombreRegistradoPor;

    // ---- Routines ----
    // Positions Table1 on the row of the record (with or without a final
    // "|"); false when there is none.
    bool BuscarRegistroResponsabilidad(const QString& Tabla, const QString& Clave);
    // Whether the code is one of the list's entries, read up to the first
    // empty one.
    static bool OperarioAutorizado(const QString& Codigo, const QString& Lista);
    // "(Codigo=3) OR (Codigo=7)" for the list "3,7": only whole numbers go
    // into the condition.
    static QString FiltroOperariosAutorizados(const QString& Lista);
    // The checks of one operator edit, or of the whole row (nullptr).
    bool ValidarOperarios(QLineEdit* Edit);
    // The operator linked to the logged-in user; 0 when there is none.
    int OperarioUsuario() const;

    // ---- Handlers ----
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrabarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAsignar_RealizadoPorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelar_RealizadoPorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAsignar_AprobadoPorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelar_AprobadoPorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormClose() override;

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    void CrearComponentes();
    void FormCreate();
    bool Solicitado(const QString& Campo) const { return ListaCamposSolicitados.contains(Campo); }
    bool Editable(const QLineEdit* Edit) const;
    bool EnEdicion() const;
    // The edits show the row.
    void MostrarFila();
    void Asignar(const QString& Rol, QLineEdit* EditOperario, QLineEdit* EditFecha, const QString& Lista);
    void Desasignar(const QString& Rol, QLineEdit* EditOperario, QLineEdit* EditFecha, const QString& Lista);
    bool fNueva = false;
};
