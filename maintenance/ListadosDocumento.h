/*
 * Declares five print forms that share one base and differ in the selection controls they add and
 * the virtual methods they override. The overrides divide the work: some check the selection or
 * look for data, Documentos() returns the documents as rows, and LlenarCabecera() and
 * AgregarLineas() turn one such row into header and line data. The field lists from
 * CamposCabecera() and CamposLineas() name what those tables hold, so a list and the method that
 * fills its table have to change together.
 */
#pragma once
// The five document listings over print templates (see TfListadoDocumento):
// the maintenance plan of equipment (TfMANTLDPL), their spare parts
// (TfMANTLDRE), breakdown notices (TfMANTLDAV), the equipment life record
// (TfCALILFVE) and equipment labels (TfMANTLEEQ).
#include "maintenance/TfListadoDocumento.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Registers the five with the program launcher.
void RegistrarListadosDocumento();

// The equipment header every equipment document starts with.
QStringList CamposCabeceraEquipo();
// Cabecera is the table written to, while Equipo is only read. The field names come from
// CamposCabeceraEquipo(), so a field added there needs its value set here as well.
void LlenarCabeceraEquipo(TZRBTable& Cabecera, const TFilaListado& Equipo);

class TfMANTLDPL : public TfListadoDocumento {
    Q_OBJECT
public:
    explicit TfMANTLDPL(QWidget* Parent = nullptr);
    QCheckBox* cbListarActivos = nullptr;
    QCheckBox* cbListarBaja = nullptr;
    QCheckBox* cbListarTareas = nullptr;
    QCheckBox* cbListarMateriales = nullptr;

protected:
    // Uses the shared equipment header unchanged, as TfMANTLDRE does; the other three classes
    // declare a field list of their own.
    QStringList CamposCabecera() const override { return CamposCabeceraEquipo(); }
    QStringList CamposLineas() const override;
    bool HayDatos() override;
    QList<TFilaListado> Documentos() override;
    void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) override;
    void AgregarLineas(const TFilaListado& Documento) override;
};

class TfMANTLDRE : public TfListadoDocumento {
    Q_OBJECT
public:
    explicit TfMANTLDRE(QWidget* Parent = nullptr);
    QCheckBox* cbListarActivos = nullptr;
    QCheckBox* cbListarBaja = nullptr;

protected:
    QStringList CamposCabecera() const override { return CamposCabeceraEquipo(); }
    QStringList CamposLineas() const override;
    bool HayDatos() override;
    QList<TFilaListado> Documentos() override;
    void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) override;
    void AgregarLineas(const TFilaListado& Documento) override;
};

class TfMANTLDAV : public TfListadoDocumento {
    Q_OBJECT
public:
    explicit TfMANTLDAV(QWidget* Parent = nullptr);
    QLineEdit* EditDesdeAveria = nullptr;
    QLineEdit* EditHastaAveria = nullptr;
    QLineEdit* EditDesdeFecha = nullptr;
    QLineEdit* EditHastaFecha = nullptr;
    QCheckBox* cbListarPendientes = nullptr;
    QCheckBox* cbListarTerminadas = nullptr;

protected:
    QStringList CamposCabecera() const override;
    QStringList CamposLineas() const override;
    // The header key here is the breakdown number, because one piece of equipment can have several
    // notices and its code would not tell them apart.
    QString ClaveCabecera() const override { return QStringLiteral("NumeroAveria"); }
    bool ValidarSeleccion() override;
    bool HayDatos() override;
    QList<TFilaListado> Documentos() override;
    void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) override;
};

class TfCALILFVE : public TfListadoDocumento {
    Q_OBJECT
public:
    explicit TfCALILFVE(QWidget* Parent = nullptr);
    QCheckBox* cbListarActivos = nullptr;
    QCheckBox* cbListarBaja = nullptr;
    QCheckBox* cbListarCalibraciones = nullptr;
    QCheckBox* cbListarMantenimiento = nullptr;

protected:
    QStringList CamposCabecera() const override;
    QStringList CamposLineas() const override;
    QList<TFilaListado> Documentos() override;
    void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) override;
    void AgregarLineas(const TFilaListado& Documento) override;
};

// Overrides neither CamposLineas() nor AgregarLineas(): a label consists of header data alone, so
// its whole content passes through LlenarCabecera().
class TfMANTLEEQ : public TfListadoDocumento {
    Q_OBJECT
public:
    explicit TfMANTLEEQ(QWidget* Parent = nullptr);
    QLineEdit* EditNumeroCopias = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QString GruposAnalisisSeleccionados;

    // Q_INVOKABLE lets the handler be called by name through Qt's meta-object system as well as
    // directly.
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);

protected:
    QStringList CamposCabecera() const override;
    bool ValidarSeleccion() override;
    QList<TFilaListado> Documentos() override;
    void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) override;
};
